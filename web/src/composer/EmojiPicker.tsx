export const PICKER_EMOJI = [
  "👍", "❤️", "😂", "🎉", "🔥", "🙏", "✅", "👀", "🚀", "🍜", "😊", "😢", "🤔", "💯", "👋", "🙌",
] as const;

/** The small grid of emoji the emoji button opens. */
export function EmojiPicker({ onPick }: { onPick: (emoji: string) => void }) {
  return (
    <div className="emoji-picker" role="group" aria-label="Emoji">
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
