import * as TooltipPrimitive from "@radix-ui/react-tooltip";
import type { ReactElement, ReactNode } from "react";

export interface TooltipProps {
  content: ReactNode;
  /** The trigger: one element that can hold a ref and take focus. */
  children: ReactElement;
  placement?: "top" | "right" | "bottom" | "left";
  /** Milliseconds before the tooltip opens. */
  delay?: number;
  className?: string;
}

/** A short hint shown beside its trigger on hover and focus. */
export function Tooltip({ content, children, placement = "top", delay = 120, className }: TooltipProps) {
  return (
    <TooltipPrimitive.Provider delayDuration={delay}>
      <TooltipPrimitive.Root>
        <TooltipPrimitive.Trigger asChild>{children}</TooltipPrimitive.Trigger>
        <TooltipPrimitive.Portal>
          <TooltipPrimitive.Content className="qd-z-tip" side={placement} sideOffset={6} collisionPadding={8}>
            <div className={className ? `tooltip ${className}` : "tooltip"}>{content}</div>
          </TooltipPrimitive.Content>
        </TooltipPrimitive.Portal>
      </TooltipPrimitive.Root>
    </TooltipPrimitive.Provider>
  );
}
