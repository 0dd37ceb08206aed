// @vitest-environment jsdom
import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { FileTokenRefresher } from "./fileTokenRefresher.ts";
import { useFileTokenReady } from "./useFileTokenReady.ts";

afterEach(cleanup);

function pendingRefresher() {
  let answer: (reply: unknown) => void = () => undefined;
  const refresher = new FileTokenRefresher({
    fetchToken: () => new Promise((resolve) => (answer = resolve)),
    now: () => 0,
    setTimer: () => 0,
    clearTimer: () => undefined,
  });
  return { refresher, answer: (reply: unknown) => answer(reply) };
}

describe("useFileTokenReady", () => {
  it("is true at once in cookie mode", () => {
    const { refresher } = pendingRefresher();
    const { result } = renderHook(() => useFileTokenReady({ refresher, mode: "cookie" }));
    expect(result.current).toBe(true);
  });

  it("in token mode waits until the first fetch settles, and again after stop", async () => {
    const { refresher, answer } = pendingRefresher();
    const { result } = renderHook(() => useFileTokenReady({ refresher, mode: "token" }));
    expect(result.current).toBe(false);

    refresher.start();
    expect(result.current).toBe(false);
    // eslint-disable-next-line @typescript-eslint/require-await -- act's asynchronous form keeps its scope open while the hook takes the answer
    await act(async () => {
      answer({ token: "t1", expiresInSec: 600 });
    });
    expect(result.current).toBe(true);

    act(() => refresher.stop());
    expect(result.current).toBe(false);
  });
});
