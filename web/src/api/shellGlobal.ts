/**
 * Name of the bridge global that the desktop shell injects into its own page.
 * Its presence on the global object is how the page knows it runs inside the shell.
 */
export const SHELL_GLOBAL = "__TALLOWIN_SHELL__";
