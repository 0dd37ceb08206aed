import { useSave } from "../state/index.ts";

interface QuietRun {
  key: string;
  work: () => Promise<unknown>;
}

/**
 * Runs one-off actions keyed by what they act on, each at most once at a time; `pending` tells which
 * run now. A failure is swallowed: the caller's list simply stays as it was.
 */
export function useQuietAction() {
  const save = useSave({ mutationFn: ({ work }: QuietRun) => work(), itemOf: ({ key }) => key });
  return {
    pending: { has: save.busyWith },
    run: async (key: string, work: () => Promise<unknown>): Promise<void> => {
      await save.run({ key, work });
    },
  };
}
