import { Paperclip, X } from "lucide-react";
import type { Attachment } from "../messages/index.ts";
import type { UploadError } from "./sendFlow.ts";
import { makerSiteUrl, storagePageUrl } from "./siteLinks.ts";
import "./composer.css";

/** The spectator's composer: a notice and the way to an account of their own. */
export function SpectatorNotice() {
  return (
    <div className="composer-wrap">
      <div className="composer-spectator">
        You're watching a live workspace — every message here is real agent work.{" "}
        <a href={makerSiteUrl()} target="_blank" rel="noopener noreferrer">
          Get Vorsanta
        </a>
      </div>
    </div>
  );
}

export function UploadErrorLine({ error }: { error: UploadError }) {
  if (error === "") return null;
  return (
    <div role="status" className="c-upload-error">
      {error === "storage_quota_exceeded" ? (
        <>
          Storage is full.{" "}
          <a href={storagePageUrl()} target="_blank" rel="noopener noreferrer">
            Manage storage
          </a>
        </>
      ) : (
        "File upload failed. Please try again."
      )}
    </div>
  );
}

/** Says that the last send failed, until the next send or edit. */
export function SendErrorLine({ text }: { text: string | null }) {
  if (text === null) return null;
  return (
    <div role="alert" className="c-send-error">
      {text}
    </div>
  );
}

export interface PendingAttachmentsProps {
  attachments: readonly Attachment[];
  onRemove: (key: string) => void;
}

export function PendingAttachments({ attachments, onRemove }: PendingAttachmentsProps) {
  if (attachments.length === 0) return null;
  return (
    <div className="c-attachments">
      {attachments.map((attachment) => (
        <span key={attachment.key} className="c-chip">
          <Paperclip size={12} aria-hidden="true" />
          <span className="c-chip-name">{attachment.name}</span>
          <button
            type="button"
            className="c-chip-remove"
            title="Remove"
            aria-label={`Remove attachment ${attachment.name}`}
            onClick={() => onRemove(attachment.key)}
          >
            <X size={12} aria-hidden="true" />
          </button>
        </span>
      ))}
    </div>
  );
}

export function KeyHint() {
  return (
    <div className="c-hint">
      <b>Enter</b> sends · <b>Shift+Enter</b> newline · <b>@</b> mentions · <b>↑↓</b> navigate · <b>Tab</b> to pick
    </div>
  );
}
