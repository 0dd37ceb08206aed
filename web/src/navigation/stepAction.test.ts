import { describe, expect, it } from "vitest";
import type { OnboardingStep, OnboardingStepId } from "../i18n/index.ts";
import { stepAction, type StepContext } from "./stepAction.ts";
import { howItWorksContent } from "./howItWorksContent.ts";

const step = (id: OnboardingStepId, done = false): OnboardingStep => ({ id, title: id, why: "", done });
const agent = { handle: "scout", name: "Scout", status: "idle" };
const base: StepContext = {
  locale: "en",
  agent,
  firstChannelId: "c_general",
  addAgent: { href: "/members?add=agent", label: "Add agent" },
};

describe("stepAction", () => {
  it.each([
    { case: "agent", id: "agent", context: base, action: { kind: "link", to: "/members?add=agent", label: "Add agent", primary: true } },
    {
      case: "hello with an agent",
      id: "hello",
      context: base,
      action: { kind: "link", to: "/c/c_general", label: "Mention @scout", primary: true },
    },
    {
      case: "hello without a channel",
      id: "hello",
      context: { ...base, firstChannelId: null },
      action: { kind: "link", to: "/", label: "Mention @scout", primary: true },
    },
    {
      case: "hello without an agent",
      id: "hello",
      context: { ...base, agent: null },
      action: { kind: "status", text: "Add an agent first" },
    },
    {
      case: "hello in Korean",
      id: "hello",
      context: { ...base, locale: "ko" },
      action: { kind: "link", to: "/c/c_general", label: "@scout 부르기", primary: true },
    },
    { case: "task", id: "task", context: base, action: { kind: "link", to: "/board", label: "Open Board", primary: false } },
    {
      case: "invite",
      id: "invite",
      context: { ...base, locale: "ko" },
      action: { kind: "link", to: "/members", label: "멤버", primary: false },
    },
  ] as const)("$case", ({ id, context, action }) => {
    expect(stepAction(step(id), context)).toEqual(action);
  });

  it("offers nothing for a step that is done", () => {
    for (const id of ["agent", "hello", "task", "invite"] as const) expect(stepAction(step(id, true), base)).toBeNull();
  });
});

describe("howItWorksContent", () => {
  it("gives both locales the same six concepts and six places, in the same order", () => {
    const { en, ko } = howItWorksContent;
    expect(en.concepts.map((c) => c.icon)).toEqual(["bot", "call", "wallet", "valve", "board", "safety"]);
    expect(ko.concepts.map((c) => c.icon)).toEqual(en.concepts.map((c) => c.icon));
    expect(en.where.map((w) => w.to)).toEqual(["/bots", "/members", "/board", "/needs-you", "/files", "/settings"]);
    expect(ko.where.map((w) => w.to)).toEqual(en.where.map((w) => w.to));
    expect([en.doneOf(2, 4), ko.doneOf(2, 4)]).toEqual(["2/4 done", "2/4 완료"]);
  });
});
