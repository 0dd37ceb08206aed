import { useEffect, useRef, type RefObject } from "react";
import "./composer.css";

export const PICKER_EMOJI = ["👍", "❤️", "😂", "🎉", "🔥", "🙏", "✅", "👀", "🚀", "🍜", "😊", "😢", "🤔", "💯", "👋", "🙌"] as const;

export interface EmojiPickerProps {
  onPick: (emoji: string) => void;
  /** A press outside the picker or its button, or Escape. */
  onDismiss: () => void;
  /** The picker's button, which toggles it itself. */
  anchor: RefObject<HTMLElement | null>;
}

/** The small grid of emoji the emoji button opens. */
export function EmojiPicker({ onPick, onDismiss, anchor }: EmojiPickerProps) {
  const picker = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const outside = (event: MouseEvent) => {
      const target = event.target as Node | null;
      if (!picker.current?.contains(target) && !anchor.current?.contains(target)) onDismiss();
    };
    const escape = (event: KeyboardEvent) => {
      if (event.key === "Escape") onDismiss();
    };
    document.addEventListener("mousedown", outside);
    document.addEventListener("keydown", escape);
    return () => {
      document.removeEventListener("mousedown", outside);
      document.removeEventListener("keydown", escape);
    };
  }, [anchor, onDismiss]);

  return (
    <div ref={picker} className="emoji-picker" role="group" aria-label="Emoji">
      {PICKER_EMOJI.map((emoji) => (
        <button
          key={emoji}
          type="button"
          className="emoji-opt"
          onMouseDown={(event) => event.preventDefault()}
          onClick={() => onPick(emoji)}
        >
          {emoji}
        </button>
      ))}
    </div>
  );
}
