import { useActionIgnoringFailure } from "../state/index.ts";
import { failureText } from "../ui/index.ts";
import type { PlatformDialogs } from "./platformDialogs.ts";

/**
 * The access tab's actions: one run of each at a time, a failure told in an alert named after the
 * action.
 */
export function useAccessAction(dialogs: PlatformDialogs) {
  // Each action reports its own failure below; what reaches the runner has been told already.
  const { pending, run } = useActionIgnoringFailure();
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
