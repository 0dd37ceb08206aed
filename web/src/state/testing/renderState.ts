import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, renderHook } from "@testing-library/react";
import { createElement, type ReactNode } from "react";
import { ClientDepsProvider } from "../clientDeps.ts";
import type { Clock } from "../clock.ts";
import { FakeApi } from "./fakeApi.ts";
import { FakeAttention } from "./fakeAttention.ts";
import { FakeBus } from "./fakeBus.ts";

/** Lets the cache's batched notifications (a zero-delay timer) reach the rendered hooks. */
export async function flushRenders(): Promise<void> {
  await act(() => new Promise<void>((resolve) => setTimeout(resolve, 0)));
}

/**
 * Makes a change, such as settling a held reply, inside act's asynchronous form: the scope stays
 * open while the code that awaited the reply goes on, so the updates it makes land in the scope.
 */
export function settleInAct(change: () => void): Promise<void> {
  return act(() => {
    change();
    return Promise.resolve();
  });
}

/**
 * A real cache (without retries, so failures show at once), a fake REST helper, a fake live
 * channel and a page the person sees until the test says otherwise; the page's clock unless the
 * test gives one.
 */
export function stateFixture(
  client = new QueryClient({ defaultOptions: { queries: { retry: false } } }),
  { clock }: { clock?: Clock } = {},
) {
  const api = new FakeApi();
  const bus = new FakeBus();
  const attention = new FakeAttention();
  const deps = { api, bus, attention, ...(clock === undefined ? {} : { clock }) };
  const wrapper = ({ children }: { children: ReactNode }) =>
    createElement(QueryClientProvider, { client }, createElement(ClientDepsProvider, { value: deps }, children));
  return {
    client,
    api,
    bus,
    attention,
    wrapper,
    render: <T>(hook: () => T) => renderHook(hook, { wrapper }),
    /** Delivers a live event and lets the views render what it changed. */
    live: async (event: object) => {
      act(() => bus.emit(event as { type: string }));
      await flushRenders();
    },
  };
}
