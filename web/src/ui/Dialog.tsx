import { X } from "lucide-react";
import type { CSSProperties, ReactNode } from "react";
import { Modal } from "./Modal.tsx";

export interface DialogProps {
  title: string;
  subtitle?: string;
  onClose: () => void;
  children?: ReactNode;
  /** Pixels; the dialog never grows beyond 92 % of the viewport's width. */
  width?: number;
}

/** A dialog's frame: a head with title, subtitle and close button over a scrolling body. */
export function Dialog({ title, subtitle, onClose, children, width = 520 }: DialogProps) {
  return (
    <Modal onClose={onClose} className="agent-dialog" style={{ "--agent-dialog-width": `${width}px` } as CSSProperties} aria-label={title}>
      <header className="agent-dialog-head">
        <div>
          <h2>{title}</h2>
          {subtitle !== undefined && <p className="agent-dialog-sub">{subtitle}</p>}
        </div>
        <button type="button" className="agent-dialog-close" title="Close" aria-label="Close" onClick={onClose}>
          <X size={16} aria-hidden="true" />
        </button>
      </header>
      <div className="agent-dialog-body">{children}</div>
    </Modal>
  );
}
