import { AlertTriangle } from "lucide-react";
import { Link } from "react-router";
import { fileKind, fileKindIcons, fileKindStyles } from "../messages/index.ts";
import { Button, fileUrl } from "../ui/index.ts";
import { formatFileSize, type FileRow } from "./fileRules.ts";
import "./files.css";

export interface FileEntryProps {
  row: FileRow;
  mayDelete: boolean;
  deleting: boolean;
  onOpen: () => void;
  onDelete: () => void;
}

function when(iso: string): string {
  const at = Date.parse(iso);
  return Number.isNaN(at) ? "" : new Date(at).toLocaleString([], { month: "short", day: "numeric", hour: "2-digit", minute: "2-digit" });
}

function Origin({ row }: { row: FileRow }) {
  if (row.source === "task_comment") {
    return <Link to={`/board?${new URLSearchParams({ task: row.taskId }).toString()}`}>{row.taskTitle || "task"}</Link>;
  }
  if (row.conversationKind === "channel") {
    return <Link to={`/c/${encodeURIComponent(row.conversationId)}`}>{row.conversationName || "channel"}</Link>;
  }
  if (row.conversationKind === "dm" && row.conversationOtherMemberId !== "") {
    return <Link to={`/d/${encodeURIComponent(row.conversationOtherMemberId)}`}>Direct message</Link>;
  }
  return <>—</>;
}

/** One file of the library: its tile, name, size, origin, author and actions. */
export function FileEntry({ row, mayDelete, deleting, onOpen, onDelete }: FileEntryProps) {
  const kind = fileKind(row);
  const src = fileUrl(row.url);
  // A picture whose address is refused shows its kind's badge instead.
  const picture = row.exists && kind === "image" && src !== "";
  const KindIcon = fileKindIcons[kind];
  const { label, badge } = fileKindStyles[kind];
  return (
    <li className={row.exists ? "file-entry" : "file-entry missing"} data-testid="file-entry" data-file-key={row.key}>
      {picture ? (
        <button type="button" className="file-tile" onClick={onOpen} aria-label={`Open ${row.name}`}>
          <img src={src} alt="" loading="lazy" />
        </button>
      ) : (
        <span className={`file-tile ${badge}`} title={label}>
          <KindIcon size={18} aria-hidden="true" />
        </span>
      )}
      <div className="file-main">
        <div className="file-line">
          {row.exists ? (
            <button type="button" className="file-name" onClick={onOpen}>
              {row.name}
            </button>
          ) : (
            <s className="file-name muted">{row.name}</s>
          )}
          <span className="muted">{formatFileSize(row.size)}</span>
          <span className="muted">{row.contentType}</span>
          {!row.exists && (
            <span className="file-missing">
              <AlertTriangle size={13} aria-hidden="true" />
              missing
            </span>
          )}
        </div>
        <div className="file-line muted">
          <Origin row={row} />
          <span>·</span>
          <span>
            {row.author?.name || "unknown"}
            {row.author?.kind === "agent" && <span className="tag">agent</span>}
          </span>
          <span>·</span>
          <span>{when(row.ts)}</span>
          <span>·</span>
          <code title="storage key">{row.key}</code>
        </div>
      </div>
      <div className="file-actions">
        {row.exists && (
          <Button title="Preview file" onClick={onOpen}>
            Preview
          </Button>
        )}
        {mayDelete && (
          <Button title="Delete file" disabled={deleting} onClick={onDelete}>
            {deleting ? "Deleting…" : "Delete"}
          </Button>
        )}
      </div>
    </li>
  );
}
