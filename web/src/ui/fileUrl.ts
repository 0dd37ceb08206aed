import { absoluteUrl, fileToken, sessionMode, withFileToken, type FileTokenOptions } from "../api/index.ts";

function pageFileTokenOptions(): FileTokenOptions {
  return { mode: sessionMode(), token: fileToken.current(), absolute: absoluteUrl };
}

/**
 * The absolute address of a server file, with the current file token in token
 * mode; the empty text for an empty path.
 */
export function fileUrl(path: string, options: FileTokenOptions = pageFileTokenOptions()): string {
  return withFileToken(path, options);
}
