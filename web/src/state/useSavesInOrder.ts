import { useState } from "react";
import { savesInOrder, type SavesInOrder } from "./savesInOrder.ts";
import { useLatest } from "./useLatest.ts";
import type { DraftSave } from "./useServerDraft.ts";
import type { SaveOutcome } from "./useSave.ts";

export type SaveInOrder<T, TData> = DraftSave<T, TData> & Pick<SavesInOrder<T, SaveOutcome<TData>>, "pending">;

/**
 * `save` with its runs one after another (`savesInOrder`): a run given while another is under way
 * waits for it, and one replaced by a newer run before its turn sends nothing ("skipped"). Each
 * run goes through the `save` of the latest draw.
 */
export function useSavesInOrder<T, TData>(save: DraftSave<T, TData>): SaveInOrder<T, TData> {
  const latest = useLatest(save);
  const [saves] = useState(() => savesInOrder((value: T) => latest.current.run(value)));
  return {
    run: async (value: T): Promise<SaveOutcome<TData>> => {
      const outcome = await saves.submit(value);
      return outcome.status === "sent" ? outcome.result : { status: "skipped" };
    },
    pending: saves.pending,
  };
}
