import { useQuietAction } from "../automation/index.ts";
import { failureText } from "../moderation/index.ts";
import type { PlatformDialogs } from "./platformDialogs.ts";

/**
 * The access tab's actions: one run of each at a time, a failure told in an alert named after the
 * action.
 */
export function useAccessAction(dialogs: PlatformDialogs) {
  const { pending, run } = useQuietAction();
  const attempt = (action: string, work: () => Promise<void>) =>
    void run(action, async () => {
      try {
        await work();
      } catch (error) {
        dialogs.alert(failureText(action, error));
      }
    });
  return { pending, attempt };
}
