/** The browser's own dialogs, which the platform tabs use for questions, prompts and failures. */
export interface PlatformDialogs {
  alert(text: string): void;
  confirm(text: string): boolean;
  prompt(text: string): string | null;
}

export const browserDialogs: PlatformDialogs = {
  alert: (text) => window.alert(text),
  confirm: (text) => window.confirm(text),
  prompt: (text) => window.prompt(text),
};

const REVOKE_AFTER_MS = 60_000;

/** Saves data the page holds as a file, through a download of an object URL. */
export function saveBlob(blob: Blob, fileName: string): void {
  const address = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.href = address;
  link.download = fileName;
  link.rel = "noopener";
  document.body.append(link);
  link.click();
  link.remove();
  // The browser reads the data after the click returns (a shell may first ask its download policy).
  setTimeout(() => URL.revokeObjectURL(address), REVOKE_AFTER_MS);
}
