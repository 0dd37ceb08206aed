import * as DialogPrimitive from "@radix-ui/react-dialog";
import type { ReactElement, ReactNode } from "react";

export interface DrawerProps {
  open: boolean;
  /** Called when the trigger is pressed and on every close request (Escape, a click on the backdrop, a `DrawerClose`). */
  onOpenChange: (open: boolean) => void;
  /** One element that can hold a ref and take focus; focus returns to it when the drawer closes. */
  trigger: ReactElement;
  /** The drawer's accessible name. */
  label: string;
  className: string;
  backdropClassName: string;
  children?: ReactNode;
}

/** A modal side panel that its trigger opens, drawn by the screen's classes. */
export function Drawer({ open, onOpenChange, trigger, label, className, backdropClassName, children }: DrawerProps) {
  return (
    <DialogPrimitive.Root open={open} onOpenChange={onOpenChange}>
      <DialogPrimitive.Trigger asChild>{trigger}</DialogPrimitive.Trigger>
      <DialogPrimitive.Portal>
        <DialogPrimitive.Overlay className={backdropClassName} />
        <DialogPrimitive.Content className={className} aria-describedby={undefined} asChild>
          <aside aria-label={label}>{children}</aside>
        </DialogPrimitive.Content>
      </DialogPrimitive.Portal>
    </DialogPrimitive.Root>
  );
}

/** The drawer's heading. */
export const DrawerTitle = DialogPrimitive.Title;

/** A button that closes the drawer. */
export const DrawerClose = DialogPrimitive.Close;
