import { errorMessage } from "./bridge.ts";
import { oneLine } from "./oneLine.ts";

/** A crash report about an update, named "UpdateError". */
export interface UpdateCrash {
  name: "UpdateError";
  message: string;
}

/** The payload of an update-error event after defaults are applied. */
export interface UpdateErrorEvent {
  stage: string;
  kind: string;
  detail: string;
}

const INSTALL_DETAIL_LIMIT = 200;
const KIND_LIMIT = 40;
const HTTP_STATUS = /^[1-5][0-9]{2}$/;

/** The report for a failed `update_apply`. */
export function updateInstallError(error: unknown): UpdateCrash {
  const detail = oneLine(errorMessage(error) ?? "", INSTALL_DETAIL_LIMIT);
  return { name: "UpdateError", message: detail === "" ? "update install failed" : `update install failed: ${detail}` };
}

/** The report for an update-error event; an HTTP status in `detail` is kept. */
export function updateEventError({ stage, kind, detail }: UpdateErrorEvent): UpdateCrash {
  const where = stage === "check" ? "check" : "install";
  const status = HTTP_STATUS.test(detail) ? ` (${detail})` : "";
  return { name: "UpdateError", message: `update ${where} failed: ${kind.slice(0, KIND_LIMIT)}${status}` };
}
