import { useUiStore } from "../state/index.ts";
import { typingText } from "./conversationTexts.ts";
import "./conversations.css";

export interface TypingLineProps {
  conversationId: string;
  myMemberId: string | undefined;
}

/** Who else is typing in the conversation. */
export function TypingLine({ conversationId, myMemberId }: TypingLineProps) {
  const typing = useUiStore((state) => state.typing[conversationId]);
  const directory = useUiStore((state) => state.directory);
  const text = typingText(typing, myMemberId, directory);
  return (
    <div className="typing" aria-live="polite">
      {text !== null && (
        <>
          <span className="typing-dots" aria-hidden="true">
            <span />
            <span />
            <span />
          </span>
          {text}
        </>
      )}
    </div>
  );
}
