import * as Dialog from "@radix-ui/react-dialog";
import { cloneElement, type CSSProperties, type ReactElement, type ReactNode } from "react";

export interface ModalProps {
  /** Called on every close request (Escape, a click on the backdrop); the owner then unmounts the modal. */
  onClose: () => void;
  className?: string;
  style?: CSSProperties;
  backdropClassName?: string;
  /** The element to render the dialog as, instead of a div. */
  render?: ReactElement<{ children?: ReactNode }>;
  /** The dialog's accessible name. */
  "aria-label"?: string;
  /** Sees Escape first; preventing its default keeps the dialog open (for a control inside that uses Escape). */
  onEscapeKeyDown?: (event: KeyboardEvent) => void;
  children?: ReactNode;
}

/** A modal dialog that is open for as long as it is mounted. */
export function Modal({
  onClose,
  className,
  style,
  backdropClassName = "qd-modal-backdrop",
  render,
  "aria-label": ariaLabel,
  onEscapeKeyDown,
  children,
}: ModalProps) {
  const popClass = className ? `qd-modal-pop ${className}` : "qd-modal-pop";
  return (
    <Dialog.Root
      open
      onOpenChange={(open) => {
        if (!open) onClose();
      }}
    >
      <Dialog.Portal>
        <Dialog.Overlay className={backdropClassName} />
        <Dialog.Content
          className={popClass}
          style={style}
          aria-label={ariaLabel}
          aria-describedby={undefined}
          onEscapeKeyDown={onEscapeKeyDown}
          asChild={render !== undefined}
        >
          {render === undefined ? children : cloneElement(render, undefined, children)}
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
