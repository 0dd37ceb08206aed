import { Paperclip, X } from "lucide-react";
import { isRecord } from "../api/index.ts";
import { formatBytes } from "../messages/index.ts";
import "./taskModal.css";

/** A deliverable of GET "/tasks/<id>/artifacts", with the address fields the file viewer reads. */
export interface TaskArtifactRecord {
  id: string;
  key: string;
  name: string;
  contentType: string;
  size: number;
  version: number;
  createdBy: string;
  createdByHandle?: string | null;
  url: string;
}

export interface TaskArtifactProps {
  artifact: TaskArtifactRecord;
  own: boolean;
  onOpen: () => void;
  onDelete: () => void;
}

/** One deliverable: opens in the file viewer; its uploader may delete it. */
export function TaskArtifact({ artifact, own, onOpen, onDelete }: TaskArtifactProps) {
  const size = formatBytes(artifact.size);
  return (
    <li className="tm-deliverable" data-artifact-id={artifact.id}>
      <button type="button" className="tm-deliverable-main" title={artifact.contentType || artifact.name} onClick={onOpen}>
        <Paperclip size={12} aria-hidden="true" />
        <span className="tm-deliverable-name">{artifact.name}</span>
        {artifact.version > 1 && <span className="tm-deliverable-ver">v{artifact.version}</span>}
      </button>
      <span className="tm-deliverable-meta">
        {size}
        {artifact.createdByHandle ? `${size === "" ? "" : " "}· @${artifact.createdByHandle}` : ""}
      </span>
      {own && (
        <button type="button" className="tm-chip-x" title="Delete deliverable" aria-label="Delete deliverable" onClick={onDelete}>
          <X size={10} aria-hidden="true" />
        </button>
      )}
    </li>
  );
}

/** The deliverables of a reply, each with a `key` for the viewer (its id when the server gives none). */
export function artifactsOf(reply: unknown): TaskArtifactRecord[] {
  const list = (reply as { artifacts?: unknown } | null | undefined)?.artifacts;
  if (!Array.isArray(list)) return [];
  return list
    .filter((item: unknown): item is Record<string, unknown> => isRecord(item) && typeof item["id"] === "string")
    .map((item) => ({
      id: item.id as string,
      key: typeof item.key === "string" ? item.key : (item.id as string),
      name: typeof item.name === "string" ? item.name : "",
      contentType: typeof item.contentType === "string" ? item.contentType : "",
      size: typeof item.size === "number" ? item.size : 0,
      version: typeof item.version === "number" ? item.version : 1,
      createdBy: typeof item.createdBy === "string" ? item.createdBy : "",
      createdByHandle: typeof item.createdByHandle === "string" ? item.createdByHandle : null,
      url: typeof item.url === "string" ? item.url : "",
    }));
}
