import { useSave } from "./useSave.ts";

interface KeyedWork {
  key: string;
  work: () => Promise<unknown>;
}

/**
 * Runs one-off actions keyed by what they act on, each at most once at a time; `pending` tells which
 * run now. A failure is dropped without a word: a caller that must say so catches it in `work`.
 */
export function useActionIgnoringFailure() {
  const save = useSave({ mutationFn: ({ work }: KeyedWork) => work(), itemOf: ({ key }) => key });
  return {
    pending: { has: save.busyWith },
    run: async (key: string, work: () => Promise<unknown>): Promise<void> => {
      await save.run({ key, work });
    },
  };
}
