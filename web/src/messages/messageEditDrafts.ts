import { createStore, type StoreApi } from "zustand/vanilla";

/** An edit of a message under way: the text as typed, whether it is being saved, and why its last save failed. */
export interface MessageEditDraft {
  readonly text: string;
  readonly saving: boolean;
  readonly error: string | null;
  /** Until its editor first shows: only then does it take the focus, not when its row comes back into view. */
  readonly fresh: boolean;
  /** Where Edit was pressed: a thread's root shows in the channel's list and in the thread pane, its editor in one. */
  readonly inThread: boolean;
}

/** The edits under way, by message id. */
type MessageEditDrafts = Readonly<Record<string, MessageEditDraft>>;

interface MessageEditDraftActions {
  /**
   * Opens the editor with the message's text in the list where Edit was pressed; an edit already
   * under way keeps what it holds, and moves there when it was open in the other list.
   */
  begin: (messageId: string, text: string, inThread: boolean) => void;
  setText: (messageId: string, text: string) => void;
  setSaving: (messageId: string, saving: boolean) => void;
  setError: (messageId: string, error: string | null) => void;
  /** The editor has shown once. */
  shown: (messageId: string) => void;
  end: (messageId: string) => void;
}

type MessageEditDraftState = { readonly drafts: MessageEditDrafts } & MessageEditDraftActions;

/** The draft changed, or the same drafts when that edit is not under way (a save that ended after Cancel). */
function withDraftChange(drafts: MessageEditDrafts, messageId: string, change: Partial<MessageEditDraft>): MessageEditDrafts {
  const draft = drafts[messageId];
  return draft === undefined ? drafts : { ...drafts, [messageId]: { ...draft, ...change } };
}

/**
 * The message edits under way. They live in the page, not in their rows: a row that scrolls out of
 * view unmounts, and when it comes back its editor shows what was typed, and a save still under
 * way, so it cannot be sent twice.
 */
export function createMessageEditDraftStore(): StoreApi<MessageEditDraftState> {
  return createStore<MessageEditDraftState>()((set, get) => ({
    drafts: {},
    begin: (messageId, text, inThread) => {
      const { drafts } = get();
      const draft = drafts[messageId];
      if (draft === undefined) {
        set({ drafts: { ...drafts, [messageId]: { text, saving: false, error: null, fresh: true, inThread } } });
      } else if (draft.inThread !== inThread) {
        set({ drafts: withDraftChange(drafts, messageId, { inThread, fresh: true }) });
      }
    },
    setText: (messageId, text) => set({ drafts: withDraftChange(get().drafts, messageId, { text }) }),
    setSaving: (messageId, saving) => set({ drafts: withDraftChange(get().drafts, messageId, { saving }) }),
    setError: (messageId, error) => set({ drafts: withDraftChange(get().drafts, messageId, { error }) }),
    shown: (messageId) => {
      if (get().drafts[messageId]?.fresh) set({ drafts: withDraftChange(get().drafts, messageId, { fresh: false }) });
    },
    end: (messageId) => {
      const { [messageId]: ended, ...rest } = get().drafts;
      if (ended !== undefined) set({ drafts: rest });
    },
  }));
}

export const messageEditDraftStore = createMessageEditDraftStore();
