import { failure, jsonReply } from "../http/reply.ts";
import { newId } from "../ids.ts";
import { viewerRoute, type ApiRouter } from "./context.ts";
import { filePath } from "./files.ts";

const MAX_NAME_CODE_POINTS = 200;

// Files for the next message: multipart with the one field "file"; the reply is the attachment
// record the message then carries. A workspace over its storage quota gets "storage_quota_exceeded".
export function addUploadRoutes(router: ApiRouter): void {
  router.add(
    "POST",
    "/uploads",
    viewerRoute(async (context, viewer) => {
      const upload = await context.upload();
      if (!upload.ok) return upload.error;
      const { store, storageQuota } = context.services;
      const { data } = upload.value;
      const contentType = mediaTypeOf(upload.value.contentType);
      if (!storageQuota.fits(store, viewer.workspace.id, data.length)) return failure(413, "storage_quota_exceeded");
      const id = newId("file");
      const name = fileName(upload.value.name);
      const url = filePath(id, name);
      store.files.set(id, { id, workspaceId: viewer.workspace.id, name, contentType, data, url });
      return jsonReply(201, { key: id, name, size: data.length, contentType, url });
    }),
  );
}

// The last path part of the name the browser sent, without control characters, cut to length.
export function fileName(sent: string): string {
  const base = sent.split(/[/\\]/).at(-1) ?? "";
  // eslint-disable-next-line no-control-regex -- control characters are what it removes
  const clean = base.replace(/[\u0000-\u001f\u007f]/g, "").trim();
  return [...clean].slice(0, MAX_NAME_CODE_POINTS).join("") || "file";
}

// The type and subtype the browser declared, in lower case; anything malformed counts as unknown.
export function mediaTypeOf(declared: string): string {
  const type = (declared.split(";")[0] ?? "").trim().toLowerCase();
  return /^[a-z0-9][a-z0-9!#$&^_.+-]*\/[a-z0-9][a-z0-9!#$&^_.+-]*$/.test(type) ? type : "";
}
