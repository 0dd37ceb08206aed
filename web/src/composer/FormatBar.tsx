import { AtSign, Bold, Code, Italic, Link, List } from "lucide-react";
import type { MouseEvent, ReactNode } from "react";

export type FormatAction = "bold" | "italic" | "code" | "list" | "link" | "mention";

interface FormatButton {
  readonly action: FormatAction;
  readonly title: string;
  readonly label?: string;
  readonly icon: ReactNode;
}

const GROUPS: readonly (readonly FormatButton[])[] = [
  [
    { action: "bold", title: "Bold (⌘B)", icon: <Bold size={14} aria-hidden="true" /> },
    { action: "italic", title: "Italic (⌘I)", icon: <Italic size={14} aria-hidden="true" /> },
    { action: "code", title: "Code (⌘E)", icon: <Code size={14} aria-hidden="true" /> },
  ],
  [
    { action: "list", title: "List", label: "Bulleted list", icon: <List size={14} aria-hidden="true" /> },
    { action: "link", title: "Link (⌘K)", label: "Insert link", icon: <Link size={14} aria-hidden="true" /> },
  ],
  [{ action: "mention", title: "Mention", label: "Insert mention", icon: <AtSign size={14} aria-hidden="true" /> }],
];

/** The format buttons; they act on mouse-down so the box keeps its focus and selection. */
export function FormatBar({ onAction }: { onAction: (action: FormatAction) => void }) {
  const press = (action: FormatAction) => (event: MouseEvent) => {
    event.preventDefault();
    onAction(action);
  };
  return (
    <div className="formatbar" role="toolbar" aria-label="Formatting">
      {GROUPS.map((group, index) => (
        <span key={index} className="fb-group">
          {index > 0 && <span className="fb-sep" aria-hidden="true" />}
          {group.map((button) => (
            <button
              key={button.action}
              type="button"
              className="fb-btn"
              title={button.title}
              aria-label={button.label ?? button.title}
              onMouseDown={press(button.action)}
            >
              {button.icon}
            </button>
          ))}
        </span>
      ))}
    </div>
  );
}
