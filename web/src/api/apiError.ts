/**
 * A failed REST call. The message is the server's error code (the `error`
 * field of a JSON body), else "http_" and the status.
 */
export class ApiError extends Error {
  override readonly name = "ApiError";
  readonly status: number;
  /** The parsed JSON body, or an empty object when the body was not JSON. */
  readonly body: unknown;

  constructor(status: number, body: unknown) {
    super(serverErrorCode(body) ?? `http_${status}`);
    this.status = status;
    this.body = body;
  }
}

export function isApiError(value: unknown): value is ApiError {
  return value instanceof ApiError;
}

/** The server answered that what was asked for is not there (404); asking again changes nothing. */
export function isNotFound(error: unknown): boolean {
  return isApiError(error) && error.status === 404;
}

function serverErrorCode(body: unknown): string | null {
  if (typeof body !== "object" || body === null || !("error" in body)) return null;
  const code = body.error;
  return typeof code === "string" && code !== "" ? code : null;
}
