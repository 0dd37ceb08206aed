// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { escapeHtml } from "./escapeHtml.ts";
import { insertIdChips, unwrapChipCode } from "./idChips.ts";
import { renderMarkdown } from "./renderMarkdown.ts";
import { wrapMentions } from "./wrapMentions.ts";

const TASK = "task_abcdefghijkl01";
const HASH = "0123456789abcdef".repeat(4);
const known = (handle: string) => ["alice", "kimbot", "봇"].includes(handle);
const isAgent = (handle: string) => handle === "kimbot";

function dom(html: string): HTMLElement {
  const root = document.createElement("div");
  root.innerHTML = html;
  return root;
}

describe("mention spans", () => {
  it.each([
    ["@Alice.", undefined, '<span class="mention">@Alice</span>.'],
    ["@alice에게서", known, '<span class="mention">@alice</span>에게서'],
    ["@alice에게서", undefined, '<span class="mention">@alice에게서</span>'],
    ["@봇이", known, '<span class="mention">@봇이</span>'],
    ["@everyone", undefined, '<span class="mention everyone">@everyone</span>'],
    ["@channel에게", known, '<span class="mention everyone">@channel</span>에게'],
    ["@KimBot님", known, '<span class="mention agent">@KimBot</span>님'],
    ["@stranger", known, '<span class="mention">@stranger</span>'],
    ["@a", known, "@a"],
  ])("%j (known test %s)", (text, isKnown, expected) => {
    expect(wrapMentions(text, isAgent, isKnown)).toBe(expected);
  });

  it("wraps inside link text and code, never inside tags", () => {
    const html = '<a href="https://x.example/@alice">@alice</a> <code>@bob</code>';
    expect(wrapMentions(html)).toBe(
      '<a href="https://x.example/@alice"><span class="mention">@alice</span></a> <code><span class="mention">@bob</span></code>',
    );
  });
});

describe("id chips", () => {
  it.each([
    [TASK, undefined, `<a class="idchip task" href="/board?task=${TASK}" title="Open card">◇ task card</a>`],
    [TASK, "Fix <login>", `<a class="idchip task" href="/board?task=${TASK}" title="Open card">◇ Fix &lt;login&gt;</a>`],
    ["ap_abcdefghijkl", undefined, '<a class="idchip approval" href="/approvals" title="Open approvals">✓ approval</a>'],
    ["goal_abcdefghijkl", undefined, '<a class="idchip goal" href="/goals" title="Open goals">◎ goal</a>'],
    ["art_abcdefghijkl", undefined, '<span class="idchip">▤ file</span>'],
    ["m_abcdefghijklmnop", undefined, '<span class="idchip">▸ message</span>'],
    [HASH, undefined, `<code class="hash" title="${HASH}">01234567…</code>`],
    ["m_abcdefghijklmno", undefined, "m_abcdefghijklmno"],
    [`task_${"a".repeat(29)}`, undefined, `task_${"a".repeat(29)}`],
    [HASH.toUpperCase(), undefined, HASH.toUpperCase()],
    [`x${TASK}`, undefined, `x${TASK}`],
  ])("%s", (text, title, expected) => {
    expect(insertIdChips(text, () => title)).toBe(expected);
  });

  it("cuts long titles at 57 code points and never re-scans what it inserted", () => {
    const title = "𝒜".repeat(61);
    expect(insertIdChips(TASK, () => title)).toContain(`◇ ${"𝒜".repeat(57)}…</a>`);
    const short = HASH.slice(0, 32);
    expect(insertIdChips(TASK, () => `see ${short}`)).toBe(
      `<a class="idchip task" href="/board?task=${TASK}" title="Open card">◇ see ${short}</a>`,
    );
  });

  it("leaves link text alone, unwraps a chip written as inline code", () => {
    expect(unwrapChipCode(`<a href="/x">${TASK}</a> ${TASK}`)).toBe(
      `<a href="/x">${TASK}</a> <a class="idchip task" href="/board?task=${TASK}" title="Open card">◇ task card</a>`,
    );
    expect(unwrapChipCode(`<code>${TASK}</code>`)).toBe(
      `<a class="idchip task" href="/board?task=${TASK}" title="Open card">◇ task card</a>`,
    );
    expect(unwrapChipCode(`<code>see ${TASK}</code>`)).toContain("<code>see <a");
    expect(unwrapChipCode(`</a></a>${TASK}`)).toContain('class="idchip task"');
  });

  it("escapes in the stated order", () => {
    expect(escapeHtml(`a & <b> "c" &amp;`)).toBe("a &amp; &lt;b&gt; &quot;c&quot; &amp;amp;");
  });
});

describe("renderMarkdown", () => {
  it("renders Markdown with links opening a new window and chips in the same one", () => {
    const root = dom(renderMarkdown(`**hi** see https://example.com and ${TASK}\nnext`));
    expect(root.querySelector("strong")?.textContent).toBe("hi");
    const [link, chip] = [...root.querySelectorAll("a")];
    expect(link?.getAttribute("href")).toBe("https://example.com");
    expect(link?.getAttribute("target")).toBe("_blank");
    expect(link?.getAttribute("rel")).toBe("noopener noreferrer");
    expect(chip?.className).toBe("idchip task");
    expect(chip?.hasAttribute("target")).toBe(false);
    expect(root.querySelector("br")).not.toBeNull();
  });

  it("sets quotes typographically and still finds the mention after them", () => {
    const root = dom(renderMarkdown('"@alice" -- ok', () => false, undefined, known));
    expect(root.textContent.trim()).toBe("“@alice” – ok");
    expect(root.querySelector(".mention")?.textContent).toBe("@alice");
  });

  it("does not link words that only look like domains", () => {
    expect(dom(renderMarkdown("saved report.md")).querySelector("a")).toBeNull();
    expect(dom(renderMarkdown("write to bob@example.com")).querySelector("a")?.getAttribute("href")).toBe("mailto:bob@example.com");
  });

  it("keeps a task id in link text as text and an inline-code id as a bare chip", () => {
    const root = dom(
      renderMarkdown(
        `[${TASK}](https://example.com) \`${TASK}\``,
        () => false,
        () => "Ship it",
      ),
    );
    const links = [...root.querySelectorAll("a")];
    expect(links[0]?.textContent).toBe(TASK);
    expect(links[1]?.textContent).toBe("◇ Ship it");
    expect(root.querySelector("code")).toBeNull();
  });

  it("shows a digest as a short hash with the full value as title", () => {
    const code = dom(renderMarkdown(`digest ${HASH}`)).querySelector("code.hash");
    expect(code?.textContent).toBe("01234567…");
    expect(code?.getAttribute("title")).toBe(HASH);
  });

  it("keeps table alignment, the only style the renderer writes", () => {
    const cell = dom(renderMarkdown("| a |\n|:-:|\n| b |")).querySelector("td");
    expect(cell?.getAttribute("style")).toBe("text-align:center");
  });
});
