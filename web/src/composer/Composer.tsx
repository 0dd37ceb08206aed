import { Paperclip, SendHorizontal, Smile } from "lucide-react";
import { useCallback, useEffect, useEffectEvent, useMemo, useReducer, useRef, useState, type ChangeEvent, type KeyboardEvent } from "react";
import type { Attachment } from "../messages/index.ts";
import { insertMention, mentionQueryAt, type MentionQuery } from "../render/index.ts";
import { useClientDeps, useIsSpectator, useLatest, useUiStore } from "../state/index.ts";
import { KeyHint, PendingAttachments, SendErrorLine, SpectatorNotice, UploadErrorLine } from "./ComposerNotes.tsx";
import { composerKeyAction, stepSuggestion } from "./composerKeys.ts";
import { COMPOSER_START, nextComposer, notSentText, uploadErrorShown } from "./composerState.ts";
import { syncDraft, type DraftMemory } from "./draftSync.ts";
import { insertLink, insertSuggested, insertText, prefixLines, wrapSelection, type TextEdit, type TextSelection } from "./editOps.ts";
import { EmojiPicker } from "./EmojiPicker.tsx";
import { FormatBar, type FormatAction } from "./FormatBar.tsx";
import { MENTION_MENU_ID, mentionOptionId, MentionMenu } from "./MentionMenu.tsx";
import { mentionSuggestions, type MentionSuggestion } from "./mentionSuggestions.ts";
import { boxAfterSend, canSend, clearSentDraft, runSend, sendFailureText, uploadErrorOf } from "./sendFlow.ts";
import "./composer.css";

export const UPLOAD_PATH = "/uploads";

export interface ComposerPrefill {
  text: string;
  /** A new value replaces the text, even when the text is the same. */
  nonce: string | number;
}

export interface ComposerProps {
  placeholder: string;
  /** Posts the message; a failure is thrown back and keeps the text. */
  onSend: (text: string, attachments: Attachment[]) => Promise<void>;
  conversationId: string;
  /** Where the draft is kept; the conversation id by default. */
  draftScope?: string;
  /** Called on every change of the text. */
  onTyping?: () => void;
  hideHint?: boolean;
  prefill?: ComposerPrefill;
}

/** The text box under a conversation or thread; spectators see a notice instead. */
export function Composer(props: ComposerProps) {
  const spectator = useIsSpectator();
  return spectator ? <SpectatorNotice /> : <ComposerBox {...props} />;
}

function ComposerBox({ placeholder, onSend, conversationId, draftScope, onTyping, hideHint, prefill }: ComposerProps) {
  const scope = draftScope ?? conversationId;
  const { api } = useClientDeps();
  const directory = useUiStore((state) => state.directory);
  const [text, setText] = useState("");
  const [attachments, setAttachments] = useState<Attachment[]>([]);
  const [state, dispatch] = useReducer(nextComposer, COMPOSER_START);
  const [query, setQuery] = useState<MentionQuery | null>(null);
  const [active, setActive] = useState(0);
  const [emojiOpen, setEmojiOpen] = useState(false);
  const box = useRef<HTMLTextAreaElement>(null);
  const emojiButton = useRef<HTMLButtonElement>(null);
  const inFlight = useRef(false);
  // The scope and what the box holds now, for a send or upload that ends after they changed.
  const scopeRef = useLatest(scope);
  const content = useLatest({ text, attachments });
  // A send that ends after the composer went away (the user left the page) counts as sent elsewhere.
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  const draftMemory = useRef<DraftMemory | null>(null);

  useEffect(() => {
    const result = syncDraft(draftMemory.current, scope, text);
    draftMemory.current = result.memory;
    if (result.kind === "switched") {
      setText(result.text);
      dispatch({ type: "edited", text: result.text });
      setAttachments([]);
      setQuery(null);
    }
  }, [scope, text]);

  const members = useMemo(() => Object.values(directory), [directory]);
  const suggestions = useMemo(() => (query === null ? [] : mentionSuggestions(query.q, members)), [query, members]);
  const suggesting = suggestions.length > 0;

  const focusAt = (start: number, end = start) =>
    setTimeout(() => {
      box.current?.focus();
      box.current?.setSelectionRange(start, end);
    }, 0);

  const changeText = (next: string, caret: number) => {
    setText(next);
    dispatch({ type: "edited", text: next });
    onTyping?.();
    const nextQuery = mentionQueryAt(next, caret);
    if (nextQuery?.q !== query?.q) setActive(0);
    setQuery(nextQuery);
  };

  const applyEdit = (edit: TextEdit) => {
    changeText(edit.text, edit.selectionEnd);
    focusAt(edit.selectionStart, edit.selectionEnd);
  };

  const selection = (): TextSelection => {
    const element = box.current;
    return { text, start: element?.selectionStart ?? text.length, end: element?.selectionEnd ?? text.length };
  };

  // Only a nonce that comes after the box mounted fills in (the same text may come again with a
  // fresh one): a box mounted again keeps the draft it loads.
  const prefillSeen = useRef(prefill?.nonce);
  const fillIn = useEffectEvent(() => {
    if (prefill === undefined || prefill.nonce === prefillSeen.current) return;
    prefillSeen.current = prefill.nonce;
    if (prefill.text !== "") applyEdit(insertSuggested(selection(), prefill.text));
  });
  const prefillNonce = prefill?.nonce;
  // eslint-disable-next-line react-hooks/set-state-in-effect -- a suggested text arrives as a prop and goes in at the caret once
  useEffect(() => fillIn(), [prefillNonce]);

  const pick = (suggestion: MentionSuggestion) => {
    if (query === null) return;
    const next = insertMention(text, query.at, suggestion.handle);
    const afterHandle = query.at + 1 + suggestion.handle.length;
    setText(next);
    setQuery(null);
    focusAt(/\s/u.test(next.charAt(afterHandle)) ? afterHandle + 1 : afterHandle);
  };

  const format = (action: FormatAction) => {
    const current = selection();
    const edits: Record<FormatAction, () => TextEdit> = {
      bold: () => wrapSelection(current, "**"),
      italic: () => wrapSelection(current, "*"),
      code: () => wrapSelection(current, "`"),
      list: () => prefixLines(current, "- "),
      link: () => insertLink(current),
      mention: () => insertText(current, "@"),
    };
    applyEdit(edits[action]());
  };

  const send = async () => {
    if (!canSend(text, inFlight.current)) return;
    const sent = { text, attachments };
    dispatch({ type: "send" });
    const outcome = await runSend({
      inFlight,
      ...sent,
      scope,
      currentScope: () => (mounted.current ? scopeRef.current : null),
      onSend,
    });
    if (outcome.kind === "sent-elsewhere") clearSentDraft(outcome.scope, sent.text);
    // Told only where it was written: after a move to another conversation the draft there says enough.
    if (outcome.kind === "failed" && mounted.current && scopeRef.current === scope) {
      dispatch({ type: "notSent", reason: sendFailureText(outcome.error) });
      return;
    }
    if (outcome.kind !== "sent") {
      dispatch({ type: "sent", text: content.current.text });
      return;
    }
    const next = boxAfterSend(sent, content.current);
    dispatch({ type: "sent", text: next.text });
    if (next.text !== content.current.text) {
      setText(next.text);
      setQuery(null);
    }
    setAttachments([...next.attachments]);
    box.current?.focus();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    const action = composerKeyAction(
      {
        key: event.key,
        shiftKey: event.shiftKey,
        ctrlKey: event.ctrlKey,
        metaKey: event.metaKey,
        altKey: event.altKey,
        isComposing: event.nativeEvent.isComposing,
        // eslint-disable-next-line @typescript-eslint/no-deprecated -- WebKitGTK marks the Enter that commits a syllable only by its key code
        keyCode: event.keyCode,
      },
      suggesting,
    );
    if (action === "none") return;
    event.preventDefault();
    switch (action) {
      case "next-suggestion":
      case "previous-suggestion":
        setActive(stepSuggestion(active, suggestions.length, action === "next-suggestion" ? 1 : -1));
        return;
      case "pick-suggestion": {
        const suggestion = suggestions[active];
        if (suggestion !== undefined) pick(suggestion);
        return;
      }
      case "close-suggestions":
        setQuery(null);
        return;
      case "send":
        void send();
        return;
      case "bold":
      case "code":
      case "italic":
      case "link":
        format(action);
    }
  };

  const upload = async (event: ChangeEvent<HTMLInputElement>) => {
    const input = event.target;
    const file = input.files?.[0];
    if (file === undefined) return;
    const startedIn = scopeRef.current;
    dispatch({ type: "upload" });
    try {
      const attachment = await api.upload<Attachment>(UPLOAD_PATH, file);
      if (scopeRef.current === startedIn) setAttachments((current) => [...current, attachment]);
      dispatch({ type: "uploaded" });
    } catch (error) {
      dispatch({ type: "uploadFailed", error: uploadErrorOf(error) });
    } finally {
      input.value = "";
    }
  };

  const closeEmoji = useCallback(() => setEmojiOpen(false), []);
  const pickEmoji = (emoji: string) => {
    applyEdit(insertText(selection(), emoji));
    setEmojiOpen(false);
  };

  const sendable = canSend(text, state.send.phase === "sending");
  const uploading = state.upload.phase === "uploading";
  return (
    <div className="composer-wrap">
      <div className="composer">
        {suggesting && <MentionMenu suggestions={suggestions} active={active} onPick={pick} onHover={setActive} />}
        <FormatBar onAction={format} />
        <textarea
          ref={box}
          className="c-input"
          rows={2}
          aria-label="Message"
          aria-multiline="true"
          placeholder={placeholder}
          value={text}
          onChange={(event) => changeText(event.target.value, event.target.selectionStart)}
          onKeyDown={onKeyDown}
          aria-autocomplete={suggesting ? "list" : "none"}
          aria-controls={suggesting ? MENTION_MENU_ID : undefined}
          aria-activedescendant={suggesting ? mentionOptionId(active) : undefined}
        />
        <SendErrorLine text={notSentText(state)} />
        <UploadErrorLine error={uploadErrorShown(state)} />
        <PendingAttachments
          attachments={attachments}
          onRemove={(key) => setAttachments((current) => current.filter((attachment) => attachment.key !== key))}
        />
        <div className="c-bottom">
          <label className={uploading ? "c-icon-btn busy" : "c-icon-btn"} title="Attach" aria-busy={uploading}>
            <Paperclip size={16} aria-hidden="true" />
            <input type="file" className="c-file" aria-label="Attach files" disabled={uploading} onChange={(event) => void upload(event)} />
          </label>
          <span className="c-emoji">
            <button
              ref={emojiButton}
              type="button"
              className="c-icon-btn"
              title="Emoji"
              aria-label="Emoji picker"
              aria-expanded={emojiOpen}
              onClick={() => setEmojiOpen((open) => !open)}
            >
              <Smile size={16} aria-hidden="true" />
            </button>
            {emojiOpen && <EmojiPicker onPick={pickEmoji} onDismiss={closeEmoji} anchor={emojiButton} />}
          </span>
          <button type="button" className={sendable ? "send" : "send dim"} aria-disabled={!sendable} onClick={() => void send()}>
            Send <SendHorizontal size={14} aria-hidden="true" />
          </button>
        </div>
        {hideHint !== true && <KeyHint />}
      </div>
    </div>
  );
}
