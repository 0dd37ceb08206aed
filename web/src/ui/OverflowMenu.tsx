import * as Menu from "@radix-ui/react-dropdown-menu";
import { Ellipsis } from "lucide-react";
import type { ReactNode } from "react";

export interface OverflowMenuItem {
  label: ReactNode;
  icon?: ReactNode;
  onSelect: () => void;
  disabled?: boolean;
  danger?: boolean;
}

export interface OverflowMenuProps {
  items: readonly OverflowMenuItem[];
  title?: string;
  className?: string;
  align?: "start" | "center" | "end";
  /** Replaces the ellipsis icon inside the trigger. */
  children?: ReactNode;
}

/** A "More" button that opens a menu of actions below it. */
export function OverflowMenu({
  items,
  title = "More",
  className = "tb-btn inline-flex items-center gap-1",
  align = "end",
  children,
}: OverflowMenuProps) {
  return (
    <Menu.Root>
      <Menu.Trigger className={className} title={title} aria-label={title}>
        {children ?? <Ellipsis size={14} aria-hidden="true" />}
      </Menu.Trigger>
      <Menu.Portal>
        <Menu.Content className="qd-z-menu" side="bottom" align={align} sideOffset={4} collisionPadding={8}>
          <div className="menu-popover">
            {items.map((item, index) => (
              <Menu.Item
                key={index}
                className={item.danger ? "menu-item danger" : "menu-item"}
                disabled={item.disabled ?? false}
                onSelect={item.onSelect}
              >
                {item.icon !== undefined && <span className="menu-icon">{item.icon}</span>}
                {item.label}
              </Menu.Item>
            ))}
          </div>
        </Menu.Content>
      </Menu.Portal>
    </Menu.Root>
  );
}
