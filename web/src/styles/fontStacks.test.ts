import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { declaredFontFamilies, installedStack, stackFamilies } from "./fontStacks.ts";

const tokens = readFileSync(new URL("./tokens.css", import.meta.url), "utf8");
const stackOf = (token: string) => new RegExp(`${token}:\\s*([^;]+);`).exec(tokens)?.[1] ?? "";
const SANS = stackOf("--font-sans");
const MONO = stackOf("--font-mono");
const SERIF = stackOf("--font-serif");
const EMBEDDED = ["Inter Variable", "JetBrains Mono Variable", "Lora Variable"];

describe("stackFamilies", () => {
  it.each([
    ['"Inter", Arial, sans-serif', ["Inter", "Arial", "sans-serif"]],
    ["'Iowan Old Style' , serif", ["Iowan Old Style", "serif"]],
    ['"A, B", "C \\" D", x', ["A, B", 'C " D', "x"]],
    ["", []],
  ])("reads %j", (stack, families) => {
    expect(stackFamilies(stack)).toEqual(families);
  });
});

describe("installedStack", () => {
  it("keeps the theme's order, the page's own faces and the generic families, and drops what the machine lacks", () => {
    expect(installedStack(SANS, [], EMBEDDED)).toBe('"Inter Variable", system-ui, sans-serif');
    // The engine asks the system for ui-monospace as for any family, and no machine here has one.
    expect(installedStack(MONO, [], EMBEDDED)).toBe('"JetBrains Mono Variable", monospace');
    expect(installedStack(SERIF, [], EMBEDDED)).toBe('"Lora Variable", serif');
  });

  it("keeps a preferred family the machine has in front of the page's own face", () => {
    expect(installedStack(SANS, ["Inter", "Arial"], EMBEDDED)).toBe('"Inter", "Inter Variable", system-ui, "Arial", sans-serif');
    expect(installedStack(MONO, ["JetBrains Mono"], EMBEDDED)).toBe('"JetBrains Mono", "JetBrains Mono Variable", monospace');
  });

  it.each([
    ["inter", "Inter"],
    ["JetBrainsMono", "JetBrains Mono"],
  ])("matches the installed %j the way the font system does, as %j", (installed, family) => {
    expect(stackFamilies(installedStack(`"${family}", sans-serif`, [installed], []))).toEqual([family, "sans-serif"]);
  });

  it("gives back a stack the engine reads the same way", () => {
    const odd = installedStack(`"Quote \\" Face", 'Comma, Face', serif`, ['Quote " Face', "Comma, Face"], []);
    expect(stackFamilies(odd)).toEqual(['Quote " Face', "Comma, Face", "serif"]);
  });
});

describe("declaredFontFamilies", () => {
  it("unquotes the families the engine names its faces with", () => {
    expect(declaredFontFamilies([{ family: '"Inter Variable"' }, { family: "Lora Variable" }])).toEqual([
      "Inter Variable",
      "Lora Variable",
    ]);
  });
});
