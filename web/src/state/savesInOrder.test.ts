import { describe, expect, it } from "vitest";
import { savesInOrder, type InOrderOutcome } from "./savesInOrder.ts";
import { deferred } from "./testing/fakeApi.ts";

type Step = readonly ["submit", string] | readonly ["answer"] | readonly ["fail"];
type Ended = InOrderOutcome<string> | "failed";

/** Runs the steps over a send that the steps answer, oldest first: what was sent, and how each submit ended, in submit order. */
async function drive(steps: readonly Step[]) {
  const sent: string[] = [];
  const waiting: { value: string; answer: ReturnType<typeof deferred<string>> }[] = [];
  const saves = savesInOrder((value: string) => {
    sent.push(value);
    const answer = deferred<string>();
    waiting.push({ value, answer });
    return answer.promise;
  });
  const ended: Promise<Ended>[] = [];
  for (const step of steps) {
    if (step[0] === "submit") {
      ended.push(saves.submit(step[1]).catch(() => "failed" as const));
    } else {
      const next = waiting.shift();
      if (next === undefined) throw new Error("nothing is waiting for an answer");
      if (step[0] === "answer") next.answer.resolve(`stored ${next.value}`);
      else next.answer.reject(new Error("refused"));
    }
    // Lets what the step settled run on, as a waiting send starting, before the next step.
    await new Promise((resolve) => setTimeout(resolve, 0));
  }
  return { sent, ended: await Promise.all(ended) };
}

const stored = (value: string): Ended => ({ status: "sent", result: `stored ${value}` });
const superseded: Ended = { status: "superseded" };

describe("saves of one field, in order", () => {
  it.each<[string, Step[], string[], Ended[]]>([
    ["one value is sent at once", [["submit", "a"], ["answer"]], ["a"], [stored("a")]],
    [
      "a value given while one is sent waits for it",
      [["submit", "a"], ["submit", "b"], ["answer"], ["answer"]],
      ["a", "b"],
      [stored("a"), stored("b")],
    ],
    [
      "the newest waiting value replaces the older ones",
      [["submit", "a"], ["submit", "b"], ["submit", "c"], ["answer"], ["answer"]],
      ["a", "c"],
      [stored("a"), superseded, stored("c")],
    ],
    [
      "a value chosen again after another is sent again, last",
      [["submit", "a"], ["submit", "b"], ["submit", "a"], ["answer"], ["answer"]],
      ["a", "a"],
      [stored("a"), superseded, stored("a")],
    ],
    [
      "a failed send lets the waiting value go",
      [["submit", "a"], ["submit", "b"], ["fail"], ["answer"]],
      ["a", "b"],
      ["failed", stored("b")],
    ],
    [
      "once all are answered a new value goes at once",
      [["submit", "a"], ["answer"], ["submit", "b"], ["answer"]],
      ["a", "b"],
      [stored("a"), stored("b")],
    ],
  ])("%s", async (_name, steps, sent, ended) => {
    expect(await drive(steps)).toEqual({ sent, ended });
  });

  it("sends nothing more while a send is under way, and tells the newest value not yet through", async () => {
    const sent: string[] = [];
    const answer = deferred<undefined>();
    const saves = savesInOrder((value: string) => {
      sent.push(value);
      return value === "a" ? answer.promise : Promise.resolve(undefined);
    });
    expect(saves.pending()).toBeNull();
    const first = saves.submit("a");
    expect(saves.pending()).toEqual({ value: "a" });
    void saves.submit("b");
    const last = saves.submit("c");
    expect(sent).toEqual(["a"]);
    expect(saves.pending()).toEqual({ value: "c" });
    answer.resolve(undefined);
    await first;
    await last;
    expect(sent).toEqual(["a", "c"]);
    expect(saves.pending()).toBeNull();
  });
});
