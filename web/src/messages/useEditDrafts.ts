import { useStore } from "zustand";
import { useShallow } from "zustand/react/shallow";
import { editDraftStore, type EditDraft } from "./editDrafts.ts";

/** The edit of one message under way, re-rendering as it is typed. */
export function useEditDraft(messageId: string): EditDraft | undefined {
  return useStore(editDraftStore, (state) => state.drafts[messageId]);
}

/** The messages being edited in the channel's list or in the thread pane; typing in an editor does not change it. */
export function useEditingIds(inThread: boolean): readonly string[] {
  return useStore(
    editDraftStore,
    useShallow((state) =>
      Object.entries(state.drafts)
        .filter(([, draft]) => draft.inThread === inThread)
        .map(([messageId]) => messageId),
    ),
  );
}
