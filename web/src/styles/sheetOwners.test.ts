import { readdirSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";
import { parse, type Rule } from "postcss";
import { describe, expect, it } from "vitest";

/**
 * The class keys a sheet defines at its top level: for each style rule outside a conditional group
 * (`@media`, `@supports`, `@container`; cascade layers do not count) and outside another rule,
 * each selector that targets its elements wherever they stand, without an ancestor or sibling,
 * gives the sorted classes of its one compound (`.btn.primary:hover` gives "btn.primary"). A
 * selector with a context, such as `.usage-cards .ana-card`, refines the family in that context and
 * defines nothing.
 */
function topLevelClassKeys(css: string): Set<string> {
  const keys = new Set<string>();
  parse(css).walkRules((rule) => {
    if (!isTopLevel(rule)) return;
    for (const selector of rule.selectors) {
      const key = compoundKey(selector.trim());
      if (key !== null) keys.add(key);
    }
  });
  return keys;
}

function isTopLevel(rule: Rule): boolean {
  for (let parent = rule.parent; parent !== undefined && parent.type !== "root"; parent = parent.parent) {
    if (parent.type === "rule") return false;
    if (CONDITIONAL_GROUPS.has(parent.name)) return false;
  }
  return true;
}

const CONDITIONAL_GROUPS = new Set(["media", "supports", "container"]);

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
    ["not a rule nested in another", ".card { & .title, .tile { margin: 0; } }", ["card"]],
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
