// A stand-in for the desktop shell's bridge global, installed before the page's scripts run.
// It answers the handshake with the page's own origin as the server, keeps the session secret
// in memory, and records every command (the secret only by its length) in
// `window.__e2eShell.calls`. Tests emit shell events with `window.__e2eShell.emit(event, payload)`.
(() => {
  const calls = [];
  const handlers = new Map();
  let secret = null;
  let nextId = 1;

  const invoke = async (command, args = {}) => {
    if (command === "secret_set") {
      secret = typeof args.value === "string" ? args.value : null;
      calls.push({ command, args: { valueLength: secret === null ? 0 : secret.length } });
      return null;
    }
    calls.push({ command, args });
    switch (command) {
      case "shell_config":
        return {
          serverOrigin: location.origin,
          apiBase: `${location.origin}/api`,
          wsBase: `${location.origin.replace(/^http/, "ws")}/events`,
          version: "0.0.0-e2e",
          platform: "linux",
        };
      case "secret_get":
        return secret;
      case "secret_delete":
        secret = null;
        return null;
      case "crash_take":
        return [];
      default:
        return null;
    }
  };

  const listen = async (event, handler) => {
    handlers.set(event, [...(handlers.get(event) ?? []), handler]);
    return () =>
      handlers.set(
        event,
        (handlers.get(event) ?? []).filter((entry) => entry !== handler),
      );
  };

  const emit = (event, payload) => {
    for (const handler of handlers.get(event) ?? []) handler({ event, id: nextId++, payload });
  };

  Object.defineProperty(window, "__TALLOWIN_SHELL__", { value: Object.freeze({ invoke, listen }) });
  Object.defineProperty(window, "__e2eShell", { value: Object.freeze({ calls, emit }) });
})();
