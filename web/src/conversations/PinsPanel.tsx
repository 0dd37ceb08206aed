import { X } from "lucide-react";
import type { DirectoryMember, Pin } from "../state/index.ts";
import { Modal } from "../ui/index.ts";
import { pinByline, pinPlainText } from "./pinText.ts";
import "./channelDialogs.css";

export interface PinsPanelProps {
  pins: readonly Pin[];
  loading: boolean;
  /** The member directory, by member id. */
  dir: Readonly<Record<string, DirectoryMember>>;
  onClose: () => void;
}

/** The conversation's pinned messages as plain text, in the order given. */
export function PinsPanel({ pins, loading, dir, onClose }: PinsPanelProps) {
  return (
    <Modal onClose={onClose} className="pins-panel" aria-label="Pinned messages">
      <div className="cd-head">
        <div>
          <h2 className="cd-title">Pinned messages</h2>
          <p className="cd-hint">Hover any message and click the pin to keep it here.</p>
        </div>
        <button type="button" className="cd-close" title="Close" aria-label="Close pinned messages" onClick={onClose}>
          <X size={16} aria-hidden="true" />
        </button>
      </div>
      {loading ? (
        <p className="cd-empty">Loading pinned messages…</p>
      ) : pins.length === 0 ? (
        <p className="cd-empty">Nothing pinned yet. Pin a decision, a link, or a standing rule so it stops drowning in scrollback.</p>
      ) : (
        <ul className="pins-list">
          {pins.map((pin) => {
            const byline = pinByline(pin, dir);
            return (
              <li key={pin.id} className="pin-entry">
                <div className="pin-by">
                  <b>{byline.author}</b>
                  {byline.pinnedBy !== "" && <span className="pin-pinner">{byline.pinnedBy}</span>}
                </div>
                <div className="pin-body">{pinPlainText(pin.bodyMd)}</div>
              </li>
            );
          })}
        </ul>
      )}
    </Modal>
  );
}
