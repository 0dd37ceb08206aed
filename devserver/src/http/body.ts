import type { IncomingMessage } from "node:http";
import { err, ok, type Result } from "../result.ts";
import { failure, type Reply } from "./reply.ts";

export const JSON_LIMIT_BYTES = 1024 * 1024;

export interface UploadedFile {
  name: string;
  contentType: string;
  data: Buffer;
}

function readRaw(request: IncomingMessage, limitBytes: number, tooLargeCode: string): Promise<Result<Buffer, Reply>> {
  return new Promise((resolve) => {
    const chunks: Buffer[] = [];
    let size = 0;
    request.on("data", (chunk: Buffer) => {
      size += chunk.length;
      if (size > limitBytes) {
        request.removeAllListeners("data");
        request.resume();
        resolve(err(failure(413, tooLargeCode)));
        return;
      }
      chunks.push(chunk);
    });
    request.on("end", () => resolve(ok(Buffer.concat(chunks))));
    request.on("error", () => resolve(err(failure(400, "invalid_body"))));
  });
}

function mediaType(request: IncomingMessage): string {
  return (request.headers["content-type"] ?? "").split(";")[0]?.trim().toLowerCase() ?? "";
}

// The JSON body, or undefined when the request has none. A body must be declared as JSON, which
// also keeps plain cross-site form posts out.
export async function readJsonBody(request: IncomingMessage): Promise<Result<unknown, Reply>> {
  return readJsonOf(request, ["application/json"], JSON_LIMIT_BYTES);
}

// A JSON body that may also come as plain text, as beacons and keep-alive posts send it.
export async function readTextJsonBody(request: IncomingMessage, limitBytes = JSON_LIMIT_BYTES): Promise<Result<unknown, Reply>> {
  return readJsonOf(request, ["application/json", "text/plain"], limitBytes);
}

async function readJsonOf(request: IncomingMessage, mediaTypes: string[], limitBytes: number): Promise<Result<unknown, Reply>> {
  const raw = await readRaw(request, limitBytes, "payload_too_large");
  if (!raw.ok) return raw;
  if (raw.value.length === 0) return ok(undefined);
  if (!mediaTypes.includes(mediaType(request))) return err(failure(415, "unsupported_media_type"));
  try {
    return ok(JSON.parse(raw.value.toString("utf8")));
  } catch {
    return err(failure(400, "invalid_json"));
  }
}

// The one field "file" of a multipart upload.
export async function readUploadedFile(request: IncomingMessage, limitBytes: number): Promise<Result<UploadedFile, Reply>> {
  const contentType = request.headers["content-type"] ?? "";
  if (mediaType(request) !== "multipart/form-data") return err(failure(415, "unsupported_media_type"));
  const raw = await readRaw(request, limitBytes, "file_too_large");
  if (!raw.ok) return raw;
  let form: FormData;
  try {
    // eslint-disable-next-line @typescript-eslint/no-deprecated -- the body is read whole under a size limit first, the case this parser is fit for
    form = await new Response(raw.value, { headers: { "content-type": contentType } }).formData();
  } catch {
    return err(failure(400, "invalid_multipart"));
  }
  const file = form.get("file");
  if (file === null || typeof file === "string") return err(failure(400, "no_file"));
  const data = Buffer.from(await file.arrayBuffer());
  if (data.length > limitBytes) return err(failure(413, "file_too_large"));
  return ok({ name: file.name || "file", contentType: file.type, data });
}
