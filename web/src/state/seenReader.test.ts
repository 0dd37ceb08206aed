import { describe, expect, it } from "vitest";
import { createSeenReader } from "./seenReader.ts";
import { FakeAttention } from "./testing/fakeAttention.ts";

type Step = "activity" | "hide" | "show";

describe("createSeenReader", () => {
  it.each<[string, Step[], number]>([
    ["reads every activity while seen", ["activity", "activity"], 2],
    ["holds activity while not seen", ["hide", "activity", "activity"], 0],
    ["reads once when seen again after activity", ["hide", "activity", "activity", "show"], 1],
    ["does not read on being seen again without activity", ["activity", "hide", "show"], 1],
    ["reads only once per return", ["hide", "activity", "show", "hide", "show"], 1],
    ["reads again for activity after a return", ["hide", "activity", "show", "hide", "activity", "show"], 2],
  ])("%s", (_name, steps, reads) => {
    const attention = new FakeAttention();
    let count = 0;
    const reader = createSeenReader(attention, () => (count += 1));
    attention.subscribe(() => reader.attentionChanged());
    for (const step of steps) {
      if (step === "activity") reader.activity();
      else attention.set(step === "show");
    }
    expect(count).toBe(reads);
  });
});
