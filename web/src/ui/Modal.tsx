import * as DialogPrimitive from "@radix-ui/react-dialog";
import { X } from "lucide-react";
import { cloneElement, type CSSProperties, type ReactElement, type ReactNode } from "react";

/** The standard frame: a head with the title, the subtitle and a close button, over a scrolling body. */
interface FramedModal {
  /** The head's title, which also names the dialog. */
  title: string;
  subtitle?: string;
  /** Pixels, 520 by default; the dialog never grows beyond 92 % of the viewport's width. */
  width?: number;
  "aria-label"?: never;
  style?: never;
}

/** A dialog that lays out its own content. */
interface BareModal {
  title?: never;
  subtitle?: never;
  width?: never;
  /** The dialog's accessible name. */
  "aria-label"?: string;
  style?: CSSProperties;
}

export type ModalProps = (FramedModal | BareModal) & {
  /** Called on every close request (Escape, a click on the backdrop, the frame's close button); the owner then unmounts the modal. */
  onClose: () => void;
  className?: string;
  backdropClassName?: string;
  /** The element to render the dialog as, instead of a div. */
  render?: ReactElement<{ children?: ReactNode }>;
  /** Sees Escape first; preventing its default keeps the dialog open (for a control inside that uses Escape). */
  onEscapeKeyDown?: (event: KeyboardEvent) => void;
  children?: ReactNode;
};

function FrameContent({
  title,
  subtitle,
  onClose,
  children,
}: {
  title: string;
  subtitle: string | undefined;
  onClose: () => void;
  children: ReactNode;
}) {
  return (
    <>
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
    </>
  );
}

/** A modal dialog that is open for as long as it is mounted; with a `title` it wears the standard frame. */
export function Modal(props: ModalProps) {
  const { onClose, className, backdropClassName = "qd-modal-backdrop", render, onEscapeKeyDown, children } = props;
  const framed = props.title !== undefined;
  const classes = ["qd-modal-pop", framed ? "agent-dialog" : "", className ?? ""].filter((name) => name !== "");
  const style = framed ? ({ "--agent-dialog-width": `${props.width ?? 520}px` } as CSSProperties) : props.style;
  const content = framed ? (
    <FrameContent title={props.title} subtitle={props.subtitle} onClose={onClose}>
      {children}
    </FrameContent>
  ) : (
    children
  );
  return (
    <DialogPrimitive.Root
      open
      onOpenChange={(open) => {
        if (!open) onClose();
      }}
    >
      <DialogPrimitive.Portal>
        <DialogPrimitive.Overlay className={backdropClassName} />
        <DialogPrimitive.Content
          className={classes.join(" ")}
          style={style}
          aria-label={framed ? props.title : props["aria-label"]}
          aria-describedby={undefined}
          onEscapeKeyDown={onEscapeKeyDown}
          asChild={render !== undefined}
        >
          {render === undefined ? content : cloneElement(render, undefined, content)}
        </DialogPrimitive.Content>
      </DialogPrimitive.Portal>
    </DialogPrimitive.Root>
  );
}
