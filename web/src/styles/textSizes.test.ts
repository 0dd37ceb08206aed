import { readdirSync, readFileSync } from "node:fs";
import { join, relative, sep } from "node:path";
import postcss from "postcss";
import { describe, expect, it } from "vitest";

/** A size a sheet writes out instead of a token: where it stands, its value and why. */
interface Exception {
  readonly sheet: string;
  readonly selector: string;
  readonly value: string;
  readonly reason: string;
}

/** Where a size follows the text it sits in, it stays relative, held at the smallest step. */
const RELATIVE = "code and identifier chips follow the size of the text they sit in";

const EXCEPTIONS: readonly Exception[] = [
  {
    sheet: "styles/base.css",
    selector: "html, body, #root",
    value: "14px",
    reason: "the base size, which the rem steps are reckoned from",
  },
  { sheet: "styles/authStage.css", selector: ".auth-code", value: "30px", reason: "the device code's 30px monospace letters" },
  { sheet: "automation/automation.css", selector: ".empty-state", value: "13px", reason: "an empty list's muted 13px letters" },
  { sheet: "platform/platform.css", selector: ".page-header h2", value: "20px", reason: "a platform section's title at 20px" },
  {
    sheet: "platform/platform.css",
    selector: ".page-header p",
    value: "13px",
    reason: "a platform section's description in muted 13px letters",
  },
  { sheet: "styles/controls.css", selector: ".idchip", value: "max(var(--text-xs), 0.85em)", reason: RELATIVE },
  { sheet: "styles/controls.css", selector: ".hash", value: "max(var(--text-xs), 0.85em)", reason: RELATIVE },
  { sheet: "styles/messageText.css", selector: ".msg-body code", value: "max(var(--text-xs), 0.85em)", reason: RELATIVE },
  { sheet: "messages/fileViewer.css", selector: ".fv-md code", value: "max(var(--text-xs), 0.875em)", reason: RELATIVE },
  { sheet: "messages/fileViewer.css", selector: ".fv-md code.hash", value: "max(var(--text-xs), 0.85em)", reason: RELATIVE },
];

/** The smallest step of the scale, in rem: no text is smaller. */
const SMALLEST_REM = 0.75;

interface Sizes {
  /** The text tokens in rem, by name without the leading dashes. */
  readonly tokens: ReadonlyMap<string, number>;
  /** The root's size in px, which a rem stands for. */
  readonly rootPx: number;
  readonly exceptions: readonly Exception[];
}

/**
 * The least a size can come to, in rem, as far as its value tells: a token or a fixed length gives
 * its own, `max()` the greatest of what its arguments tell; a relative length tells nothing (null).
 */
function leastRem(value: string, sizes: Sizes): number | null {
  const v = value.trim();
  const token = /^var\(--([\w-]+)\)$/.exec(v);
  if (token) return sizes.tokens.get(token[1]!) ?? null;
  const length = /^(\d*\.?\d+)(rem|px)$/.exec(v);
  if (length) return length[2] === "rem" ? Number(length[1]) : Number(length[1]) / sizes.rootPx;
  const max = /^max\((.*)\)$/.exec(v);
  if (max) {
    const known = splitArguments(max[1]!)
      .map((part) => leastRem(part, sizes))
      .filter((rem) => rem !== null);
    return known.length > 0 ? Math.max(...known) : null;
  }
  return null;
}

/** A function's arguments, split at the commas outside nested parentheses. */
function splitArguments(text: string): string[] {
  const parts: string[] = [];
  let part = "";
  let depth = 0;
  for (const c of text) {
    if (c === "(") depth++;
    if (c === ")") depth--;
    if (c === "," && depth === 0) {
      parts.push(part);
      part = "";
    } else part += c;
  }
  parts.push(part);
  return parts;
}

const oneLine = (text: string) => text.replace(/\s+/g, " ").trim();

/** What is wrong with the text sizes of one sheet; each exception it uses is added to `used`. */
function sizeFindings(sheet: string, css: string, sizes: Sizes, used = new Set<Exception>()): string[] {
  const findings: string[] = [];
  postcss.parse(css).walkDecls((decl) => {
    const prop = decl.prop.toLowerCase();
    const selector = decl.parent?.type === "rule" ? oneLine(decl.parent.selector) : "";
    const where = `${sheet}:${decl.source?.start?.line ?? 0} ${selector}`;
    if (prop === "font" && !/^(inherit|initial|unset|revert|revert-layer)$/.test(decl.value.trim())) {
      findings.push(`${where}: "font: ${decl.value}" sets a size; give font-size a token`);
      return;
    }
    if (prop !== "font-size") return;
    const value = oneLine(decl.value);
    const token = /^var\(--([\w-]+)\)$/.exec(value);
    if (token && sizes.tokens.has(token[1]!)) return;
    const exception = sizes.exceptions.find((e) => e.sheet === sheet && e.selector === selector && e.value === value);
    if (!exception) {
      findings.push(`${where}: ${value} is not a token of the scale`);
      return;
    }
    used.add(exception);
    const least = leastRem(value, sizes);
    if (least === null || least < SMALLEST_REM) findings.push(`${where}: ${value} can come below ${SMALLEST_REM}rem`);
  });
  return findings;
}

/** The text tokens of the theme sheet (`--text-NAME`) in rem; each must be a rem length. */
function textTokens(css: string): { tokens: Map<string, number>; findings: string[] } {
  const tokens = new Map<string, number>();
  const findings: string[] = [];
  postcss.parse(css).walkDecls(/^--text-[a-z]+$/, (decl) => {
    const rem = /^(\d*\.?\d+)rem$/.exec(decl.value.trim());
    if (!rem) findings.push(`${decl.prop}: ${decl.value} is not a rem length`);
    else if (Number(rem[1]) < SMALLEST_REM) findings.push(`${decl.prop}: ${decl.value} is below ${SMALLEST_REM}rem`);
    else tokens.set(decl.prop.slice(2), Number(rem[1]));
  });
  return { tokens, findings };
}

describe("sizeFindings", () => {
  const sizes: Sizes = {
    tokens: new Map([
      ["text-xs", 0.75],
      ["text-sm", 0.875],
    ]),
    rootPx: 14,
    exceptions: [
      { sheet: "a.css", selector: ".code", value: "30px", reason: "stated" },
      { sheet: "a.css", selector: ".tiny", value: "9px", reason: "stated" },
      { sheet: "a.css", selector: ".rel", value: "0.85em", reason: "relative" },
      { sheet: "a.css", selector: ".floor", value: "max(var(--text-xs), 0.85em)", reason: "relative" },
    ],
  };

  it.each([
    ["a token of the scale", ".x { font-size: var(--text-sm); }", 0],
    ["a name that is no token", ".x { font-size: var(--text-huge); }", 1],
    ["a token with a fallback", ".x { font-size: var(--text-xs, 9px); }", 1],
    ["a rem size written out", ".x { font-size: 0.8125rem; }", 1],
    ["a px size written out", ".x { font-size: 11px; }", 1],
    ["a size written out inside a media query", "@media (max-width: 768px) { .x { font-size: 0.7rem; } }", 1],
    ["a named exception", ".code { font-size: 30px; }", 0],
    ["a named exception in another rule", ".other { font-size: 30px; }", 1],
    ["a named exception with another value", ".code { font-size: 32px; }", 1],
    ["a named exception below the smallest step", ".tiny { font-size: 9px; }", 1],
    ["a relative size with no floor", ".rel { font-size: 0.85em; }", 1],
    ["a relative size held at the smallest step", ".floor { font-size: max(var(--text-xs), 0.85em); }", 0],
    ["a shorthand that sets a size", ".x { font: 600 11px/1.2 sans-serif; }", 1],
    ["a shorthand that inherits", ".x { font: inherit; }", 0],
  ])("%s", (_name, css, count) => {
    expect(sizeFindings("a.css", css, sizes)).toHaveLength(count);
  });

  it("reads the root size for px: 10px is below 0.75rem of a 14px root, 11px is not", () => {
    const at = (value: string) => ({ ...sizes, exceptions: [{ sheet: "a.css", selector: ".x", value, reason: "" }] });
    expect(sizeFindings("a.css", ".x { font-size: 10px; }", at("10px"))).toHaveLength(1);
    expect(sizeFindings("a.css", ".x { font-size: 11px; }", at("11px"))).toEqual([]);
  });

  it("rejects text tokens below the smallest step or not in rem", () => {
    const { tokens, findings } = textTokens("@theme { --text-xs: 0.75rem; --text-tiny: 0.625rem; --text-px: 12px; --color-ink: #000; }");
    expect([...tokens.keys()]).toEqual(["text-xs"]);
    expect(findings).toHaveLength(2);
  });
});

const SOURCE = join(import.meta.dirname, "..");

function files(dir: string, wanted: (name: string) => boolean): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return files(path, wanted);
    return wanted(entry.name) ? [path] : [];
  });
}

const name = (path: string) => relative(SOURCE, path).split(sep).join("/");

describe("the page's text sizes", () => {
  const theme = textTokens(readFileSync(join(SOURCE, "styles/tokens.css"), "utf8"));
  let rootPx = NaN;
  postcss.parse(readFileSync(join(SOURCE, "styles/base.css"), "utf8")).walkRules((rule) => {
    if (oneLine(rule.selector) !== "html, body, #root") return;
    rule.walkDecls("font-size", (decl) => {
      rootPx = Number(/^(\d+)px$/.exec(decl.value)?.[1]);
    });
  });
  const sizes: Sizes = { tokens: theme.tokens, rootPx, exceptions: EXCEPTIONS };

  it("keep the scale's steps, every text token at or above the smallest", () => {
    expect(theme.findings).toEqual([]);
    expect(rootPx).toBe(14);
    expect([theme.tokens.get("text-xs"), theme.tokens.get("text-sm"), theme.tokens.get("text-lg")]).toEqual([0.75, 0.875, 1.125]);
  });

  it("come from the text tokens, or are a named exception at or above the smallest step", () => {
    const used = new Set<Exception>();
    const findings = files(SOURCE, (file) => file.endsWith(".css")).flatMap((path) =>
      sizeFindings(name(path), readFileSync(path, "utf8"), sizes, used),
    );
    expect(findings).toEqual([]);
    const unused = EXCEPTIONS.filter((e) => !used.has(e)).map((e) => `${e.sheet} ${e.selector}: ${e.value}`);
    expect(unused).toEqual([]);
  });

  it("are never set from a component's own style", () => {
    const inline = files(SOURCE, (file) => /\.tsx?$/.test(file) && !/\.test\.tsx?$/.test(file)).filter((path) =>
      /\bfontSize\b|font-size/.test(readFileSync(path, "utf8")),
    );
    expect(inline.map(name)).toEqual([]);
  });
});
