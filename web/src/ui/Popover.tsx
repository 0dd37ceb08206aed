import * as PopoverPrimitive from "@radix-ui/react-popover";
import type { ReactElement, ReactNode } from "react";

export interface PopoverProps {
  open: boolean;
  /** Called when the trigger is pressed and on every close request (Escape, a press outside). */
  onOpenChange: (open: boolean) => void;
  /** One element that can hold a ref and take focus. */
  trigger: ReactElement;
  children?: ReactNode;
}

/** A panel that opens below its trigger, aligned to its start, kept inside the viewport. */
export function Popover({ open, onOpenChange, trigger, children }: PopoverProps) {
  return (
    <PopoverPrimitive.Root open={open} onOpenChange={onOpenChange}>
      <PopoverPrimitive.Trigger asChild>{trigger}</PopoverPrimitive.Trigger>
      <PopoverPrimitive.Portal>
        <PopoverPrimitive.Content className="qd-z-pop" side="bottom" align="start" sideOffset={4} collisionPadding={8}>
          {children}
        </PopoverPrimitive.Content>
      </PopoverPrimitive.Portal>
    </PopoverPrimitive.Root>
  );
}
