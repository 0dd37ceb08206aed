export const MIN_REPORT_HANDLE_LENGTH = 2;
export const MIN_REPORT_KEY_LENGTH = 10;

/** Whether the org chart's install may be sent: a name, a handle of two, a key of ten. */
export function reportAgentAllowed(
  fields: { readonly name: string; readonly handle: string; readonly apiKey: string },
  running: boolean,
): boolean {
  return (
    !running && fields.name !== "" && fields.handle.length >= MIN_REPORT_HANDLE_LENGTH && fields.apiKey.length >= MIN_REPORT_KEY_LENGTH
  );
}
