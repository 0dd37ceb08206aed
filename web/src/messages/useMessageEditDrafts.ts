import { useStore } from "zustand";
import { useShallow } from "zustand/react/shallow";
import { messageEditDraftStore, type MessageEditDraft } from "./messageEditDrafts.ts";

/** The edit of one message under way, re-rendering as it is typed. */
export function useMessageEditDraft(messageId: string): MessageEditDraft | undefined {
  return useStore(messageEditDraftStore, (state) => state.drafts[messageId]);
}

/** The messages being edited in the channel's list or in the thread pane; typing in an editor does not change it. */
export function useEditingIds(inThread: boolean): readonly string[] {
  return useStore(
    messageEditDraftStore,
    useShallow((state) =>
      Object.entries(state.drafts)
        .filter(([, draft]) => draft.inThread === inThread)
        .map(([messageId]) => messageId),
    ),
  );
}
