import { useStore } from "zustand";
import { useShallow } from "zustand/react/shallow";
import { editDraftStore, type EditDraft } from "./editDrafts.ts";

/** The edit of one message under way, re-rendering as it is typed. */
export function useEditDraft(messageId: string): EditDraft | undefined {
  return useStore(editDraftStore, (state) => state.drafts[messageId]);
}

/** The messages being edited; typing in an editor does not change it. */
export function useEditingIds(): readonly string[] {
  return useStore(editDraftStore, useShallow((state) => Object.keys(state.drafts)));
}
