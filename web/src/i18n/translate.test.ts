import { afterEach, describe, expect, it, vi } from "vitest";
import { currentLocale, localeOf, translate, translations } from "./translate.ts";
import { onboardingDismissedKey } from "./onboardingDismissal.ts";

describe("localeOf", () => {
  it.each([
    ["ko-KR", "ko"],
    ["KO", "ko"],
    ["ko", "ko"],
    ["en-GB", "en"],
    ["ja", "en"],
    ["", "en"],
    [undefined, "en"],
    [null, "en"],
  ] as const)("%s → %s", (tag, locale) => {
    expect(localeOf(tag)).toBe(locale);
  });
});

describe("currentLocale", () => {
  afterEach(() => vi.unstubAllGlobals());

  it("follows the browser's language", () => {
    vi.stubGlobal("navigator", { language: "ko-KR" });
    expect(currentLocale()).toBe("ko");
    vi.stubGlobal("navigator", { language: "de-DE" });
    expect(currentLocale()).toBe("en");
  });
});

describe("translations", () => {
  it("holds the same keys in both locales, none of them empty", () => {
    const koKeys = Object.keys(translations.ko).sort();
    const enKeys = Object.keys(translations.en).sort();
    expect(koKeys).toEqual(enKeys);
    for (const locale of ["ko", "en"] as const) {
      for (const [key, text] of Object.entries(translations[locale])) {
        expect(text.trim(), `${locale} ${key}`).not.toBe("");
      }
    }
  });

  it("uses the same placeholders in both locales", () => {
    const names = (text: string) => [...text.matchAll(/\{([A-Za-z]+)\}/g)].map((match) => match[1]).sort();
    for (const [key, text] of Object.entries(translations.en)) {
      expect(names(translations.ko[key] ?? ""), key).toEqual(names(text));
    }
  });

  it("keys are a family, a dot and a name", () => {
    for (const key of Object.keys(translations.en)) expect(key).toMatch(/^[a-z]+\.[A-Za-z_.]+$/);
  });
});

describe("translate", () => {
  it.each([
    [
      "en",
      "shell.bootError",
      { error: "config: server origin rejected" },
      "The server address is not valid: config: server origin rejected",
    ],
    ["ko", "shell.bootError", { error: "x" }, "서버 주소 설정이 올바르지 않아요: x"],
    ["en", "budget.monthly", { usd: 12 }, "$12 / month"],
    ["ko", "budget.monthly", { usd: "12.50" }, "월 $12.50"],
    ["en", "bots.spent", { usd: "<$0.01" }, "<$0.01 used this month (est.)"],
    ["en", "gs.prefill", { handle: "nova" }, "@nova hello! What can you do in this workspace?"],
    ["en", "onboarding.hello.title", {}, "Say hello to @{handle}"],
    ["en", "onboarding.hello.title", { other: "x" }, "Say hello to @{handle}"],
    ["en", "gs.mention", { handle: "$& $1 $$" }, "Mention @$& $1 $$"],
    ["en", "shell.update", { version: 0 }, "Version 0 is available. Restart to install it."],
    ["en", "nav.bots", undefined, "Bots"],
    ["ko", "nav.bots", undefined, "봇"],
  ] as const)("%s %s %j", (locale, key, values, expected) => {
    expect(translate(locale, key, values)).toBe(expected);
  });

  it("yields the key itself for a key the table lacks", () => {
    expect(translate("en", "error.something_new")).toBe("error.something_new");
    expect(translate("ko", "toString")).toBe("toString");
  });

  it("does not take values from the prototype of the values object", () => {
    expect(translate("en", "gs.mention", Object.create({ handle: "ghost" }) as Record<string, string>)).toBe("Mention @{handle}");
  });
});

describe("onboardingDismissedKey", () => {
  it.each([
    ["w1", "qd.onboarding.dismissed.w1"],
    [null, "qd.onboarding.dismissed.ws"],
    [undefined, "qd.onboarding.dismissed.ws"],
  ] as const)("%s → %s", (workspaceId, key) => {
    expect(onboardingDismissedKey(workspaceId)).toBe(key);
  });
});
