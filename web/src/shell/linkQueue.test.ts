import { describe, expect, it } from "vitest";
import { createLinkQueue } from "./linkQueue.ts";

describe("link queue", () => {
  it("keeps the first eight early links, drops the ninth, and hands them over in order", () => {
    const queue = createLinkQueue();
    for (let n = 1; n <= 9; n += 1) queue.push(`link${n}`);
    const seen: string[] = [];
    queue.setHandler((text) => seen.push(text));
    expect(seen).toEqual(["link1", "link2", "link3", "link4", "link5", "link6", "link7", "link8"]);
  });

  it("delivers directly while a handler is installed and empties the queue once flushed", () => {
    const queue = createLinkQueue();
    queue.push("early");
    const first: string[] = [];
    queue.setHandler((text) => first.push(text));
    queue.push("live");
    const second: string[] = [];
    queue.setHandler((text) => second.push(text));
    expect(first).toEqual(["early", "live"]);
    expect(second).toEqual([]);
  });

  it("queues again after the handler is uninstalled", () => {
    const queue = createLinkQueue();
    const first: string[] = [];
    queue.setHandler((text) => first.push(text));
    queue.setHandler(null);
    queue.push("while-unmounted");
    const second: string[] = [];
    queue.setHandler((text) => second.push(text));
    expect(first).toEqual([]);
    expect(second).toEqual(["while-unmounted"]);
  });
});
