import { describe, expect, it } from "vitest";
import { busAddress, MissingTicketError, ticketUrl, withQueryParameter, type AddressSources } from "./busAddress.ts";

const sources = (reply: unknown): AddressSources => ({
  sessionMode: () => "token",
  eventsUrl: () => "wss://chat.test/events",
  streamUrl: () => "https://chat.test/events/stream",
  post: () => Promise.resolve(reply),
});

describe("connect addresses", () => {
  it.each([
    ["ws", "wss://chat.test/events?ticket=a%20b%26c"],
    ["sse", "https://chat.test/events/stream?ticket=a%20b%26c"],
  ] as const)("a %s ticket address carries the encoded ticket", async (kind, expected) => {
    await expect(ticketUrl(kind, sources({ ticket: "a b&c" }))).resolves.toBe(expected);
  });

  it.each([null, "text", { ticket: 7 }])("a ticket reply of %j is refused", async (reply) => {
    await expect(ticketUrl("ws", sources(reply))).rejects.toBeInstanceOf(MissingTicketError);
  });

  it("cookie mode gives the plain addresses at once", () => {
    const cookie: AddressSources = { ...sources({ ticket: "x" }), sessionMode: () => "cookie" };
    expect([busAddress("ws", cookie), busAddress("sse", cookie)]).toEqual(["wss://chat.test/events", "https://chat.test/events/stream"]);
  });

  it.each([
    ["wss://h/events", "wss://h/events?cursor=1-2"],
    ["wss://h/events?ticket=t", "wss://h/events?ticket=t&cursor=1-2"],
  ])("a parameter joins %s with the right separator", (address, expected) => {
    expect(withQueryParameter(address, "cursor=1-2")).toBe(expected);
  });
});
