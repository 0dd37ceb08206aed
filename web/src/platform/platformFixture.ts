import { vi } from "vitest";
import type { PlatformDialogs } from "./platformDialogs.ts";

/** Browser dialogs that answer as told and record what they were asked. */
export function fakeDialogs({ consent = true, answer = null as string | null } = {}) {
  return {
    alert: vi.fn<PlatformDialogs["alert"]>(),
    confirm: vi.fn<PlatformDialogs["confirm"]>(() => consent),
    prompt: vi.fn<PlatformDialogs["prompt"]>(() => answer),
  };
}
