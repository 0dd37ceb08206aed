import { AtSign, Bold, Code, Italic, Link, List } from "lucide-react";
import type { MouseEvent, ReactNode } from "react";
import { shortcutHint, useKeyPlatform, type KeyPlatform } from "../shell/index.ts";
import "./composer.css";

export type FormatAction = "bold" | "italic" | "code" | "list" | "link" | "mention";

interface FormatButton {
  readonly action: FormatAction;
  readonly name: string;
  /** The letter that, with the command key, does the same in the text box. */
  readonly shortcut?: string;
  readonly label?: string;
  readonly icon: ReactNode;
}

const GROUPS: readonly (readonly FormatButton[])[] = [
  [
    { action: "bold", name: "Bold", shortcut: "B", icon: <Bold size={14} aria-hidden="true" /> },
    { action: "italic", name: "Italic", shortcut: "I", icon: <Italic size={14} aria-hidden="true" /> },
    { action: "code", name: "Code", shortcut: "E", icon: <Code size={14} aria-hidden="true" /> },
  ],
  [
    { action: "list", name: "List", label: "Bulleted list", icon: <List size={14} aria-hidden="true" /> },
    { action: "link", name: "Link", shortcut: "K", label: "Insert link", icon: <Link size={14} aria-hidden="true" /> },
  ],
  [{ action: "mention", name: "Mention", label: "Insert mention", icon: <AtSign size={14} aria-hidden="true" /> }],
];

function titleOf(button: FormatButton, platform: KeyPlatform): string {
  return button.shortcut === undefined ? button.name : `${button.name} (${shortcutHint(button.shortcut, platform)})`;
}

/** The format buttons; they act on mouse-down so the box keeps its focus and selection. */
export function FormatBar({ onAction }: { onAction: (action: FormatAction) => void }) {
  const platform = useKeyPlatform();
  const press = (action: FormatAction) => (event: MouseEvent) => {
    event.preventDefault();
    onAction(action);
  };
  return (
    <div className="formatbar" role="toolbar" aria-label="Formatting">
      {GROUPS.map((group, index) => (
        <span key={index} className="fb-group">
          {index > 0 && <span className="fb-sep" aria-hidden="true" />}
          {group.map((button) => {
            const title = titleOf(button, platform);
            return (
              <button
                key={button.action}
                type="button"
                className="fb-btn"
                title={title}
                aria-label={button.label ?? title}
                onMouseDown={press(button.action)}
              >
                {button.icon}
              </button>
            );
          })}
        </span>
      ))}
    </div>
  );
}
