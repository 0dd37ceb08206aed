import { readdirSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";
import { describe, expect, it } from "vitest";

/**
 * The class keys a sheet defines at its top level: for each style rule outside a conditional group
 * (`@media`, `@supports`, `@container`; cascade layers do not count), each selector that targets its
 * elements wherever they stand, without an ancestor or sibling, gives the sorted classes of its one
 * compound (`.btn.primary:hover` gives "btn.primary"). A selector with a context, such as
 * `.usage-cards .ana-card`, refines the family in that context and defines nothing.
 */
function topLevelClassKeys(css: string): Set<string> {
  const keys = new Set<string>();
  const open: ("group" | "conditional" | "rule")[] = [];
  let prelude = "";
  for (const token of blockTokens(css)) {
    if (token === "{") {
      const head = prelude.trim();
      prelude = "";
      if (head.startsWith("@")) {
        open.push(/^@(media|supports|container)\b/.test(head) ? "conditional" : "group");
        continue;
      }
      const topLevel = open.every((block) => block === "group");
      open.push("rule");
      if (!topLevel) continue;
      for (const selector of splitOutside(head, ",")) {
        const key = compoundKey(selector.trim());
        if (key !== null) keys.add(key);
      }
    } else if (token === "}") {
      open.pop();
      prelude = "";
    } else if (token === ";") {
      prelude = "";
    } else if (open.at(-1) !== "rule") {
      prelude += token;
    }
  }
  return keys;
}

/** The text cut at braces and semicolons outside strings, comments left out. */
function* blockTokens(css: string): Generator<string> {
  let run = "";
  for (let at = 0; at < css.length; at++) {
    const c = css[at]!;
    if (c === "/" && css[at + 1] === "*") {
      const end = css.indexOf("*/", at + 2);
      at = end < 0 ? css.length : end + 1;
      continue;
    }
    if (c === '"' || c === "'") {
      let end = at + 1;
      while (end < css.length && css[end] !== c) end += css[end] === "\\" ? 2 : 1;
      run += css.slice(at, end + 1);
      at = end;
      continue;
    }
    if (c === "{" || c === "}" || c === ";") {
      yield run;
      run = "";
      yield c;
      continue;
    }
    run += c;
  }
  if (run !== "") yield run;
}

function splitOutside(text: string, separator: string): string[] {
  const parts: string[] = [];
  let depth = 0;
  let part = "";
  for (const c of text) {
    if (c === "(" || c === "[") depth++;
    if (c === ")" || c === "]") depth--;
    if (c === separator && depth === 0) {
      parts.push(part);
      part = "";
    } else {
      part += c;
    }
  }
  return [...parts, part];
}

/** The sorted classes of a selector of one compound, or null when it has a context or no class. */
function compoundKey(selector: string): string | null {
  let depth = 0;
  let own = "";
  for (const c of selector) {
    if (c === "(" || c === "[") depth++;
    if (depth === 0) {
      if (/[\s>+~]/.test(c)) return null;
      own += c;
    }
    if (c === ")" || c === "]") depth--;
  }
  const classes = [...own.matchAll(/\.(-?[_a-zA-Z][\w-]*)/g)].map((match) => match[1]!);
  return classes.length === 0 ? null : classes.sort().join(".");
}

describe("topLevelClassKeys", () => {
  it.each<[string, string, string[]]>([
    ["a plain class", ".card { padding: 0; }", ["card"]],
    ["a compound, its states and element", "a.card.on:hover::before { color: red; }", ["card.on"]],
    ["each selector of a list", ".card,\n.tile { margin: 0; }", ["card", "tile"]],
    ["inside a cascade layer", "@layer components { .card { margin: 0; } }", ["card"]],
    ["a class only in a :not()", ".card:not(.on) { margin: 0; }", ["card"]],
    ["not a class with a context", ".page .card, .page > .card { margin: 0; }", []],
    ["not a narrow-screen rule", "@media (max-width: 768px) { .card { margin: 0; } }", []],
    ["not a reduced-motion rule", "@layer components { @media (prefers-reduced-motion: reduce) { .card { animation: none; } } }", []],
    ["not an element or a pseudo-class alone", "code, :focus-visible { outline: none; }", []],
    ["not the steps of keyframes", "@keyframes spin { to { transform: rotate(1turn); } }", []],
    ["not what a comment or a string holds", '/* .ghost { } */ .card::before { content: ".ghost {"; }', ["card"]],
  ])("%s", (_case, css, keys) => {
    expect([...topLevelClassKeys(css)].sort()).toEqual(keys);
  });
});

const SOURCE = join(import.meta.dirname, "..");

function sheets(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return sheets(path);
    return entry.name.endsWith(".css") ? [path] : [];
  });
}

describe("the page's style sheets", () => {
  it("define each class in one sheet only", () => {
    const owners = new Map<string, string[]>();
    for (const path of sheets(SOURCE)) {
      for (const key of topLevelClassKeys(readFileSync(path, "utf8"))) {
        owners.set(key, [...(owners.get(key) ?? []), relative(SOURCE, path)]);
      }
    }
    const shared = [...owners].filter(([, paths]) => paths.length > 1).map(([key, paths]) => `.${key}: ${paths.join(", ")}`);
    expect(shared).toEqual([]);
  });
});
