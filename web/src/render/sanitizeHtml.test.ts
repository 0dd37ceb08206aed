// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { renderMarkdown } from "./renderMarkdown.ts";
import { isSafeHref, sanitizeHtml } from "./sanitizeHtml.ts";

function dom(html: string): HTMLElement {
  const root = document.createElement("div");
  root.innerHTML = html;
  return root;
}

const EVENT_ATTRIBUTE = /^on/i;
const SCRIPTABLE = ["script", "iframe", "frame", "object", "embed", "style", "link", "meta", "base"];

/** Everything in rendered output that could run script or leave for an unsafe address. */
function dangers(html: string): string[] {
  const found: string[] = [];
  for (const element of dom(html).querySelectorAll("*")) {
    const tag = element.tagName.toLowerCase();
    if (SCRIPTABLE.includes(tag)) found.push(`<${tag}>`);
    for (const attribute of element.attributes) {
      if (EVENT_ATTRIBUTE.test(attribute.name)) found.push(attribute.name);
      if (!["class", "href", "title", "target", "rel", "style"].includes(attribute.name)) found.push(attribute.name);
      if (attribute.name === "href" && !isSafeHref(attribute.value)) found.push(`href=${attribute.value}`);
      if (attribute.name === "style" && !/^text-align:(left|right|center)$/.test(attribute.value)) found.push("style");
    }
    if (element.getAttribute("target") !== null && element.getAttribute("rel") !== "noopener noreferrer") {
      found.push("target without rel");
    }
  }
  return found;
}

const SCHEME_VECTORS = [
  "javascript:alert(1)",
  "JaVaScRiPt:alert(1)",
  " javascript:alert(1)",
  "java\tscript:alert(1)",
  "java\nscript:alert(1)",
  "\u0001javascript:alert(1)",
  "javascript&colon;alert(1)",
  "&#106;avascript:alert(1)",
  "&#x6A;&#x61;&#x76;&#x61;script:alert(1)",
  "jav&#x09;ascript:alert(1)",
  "%6Aavascript:alert(1)",
  "data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg==",
  "data:image/svg+xml,<svg onload=alert(1)>",
  "vbscript:msgbox(1)",
  "file:///etc/passwd",
  "ftp://example.com/x",
  "//evil.example/path",
  "/\\evil.example",
  "/\t/evil.example",
  "/\n/evil.example",
  " //evil.example",
  "https:evil.example",
  "\\\\evil.example",
  "blob:https://example.com/uuid",
  "tel:123",
  "intent://x#Intent;end",
];

describe("links from message text", () => {
  it.each(SCHEME_VECTORS)("a Markdown link to %j is not live", (address) => {
    const html = renderMarkdown(`[click](${address}) <${address}>`);
    expect(dangers(html)).toEqual([]);
    for (const link of dom(html).querySelectorAll("a[href]")) {
      expect(link.getAttribute("href")).toMatch(/^(https?:\/\/|mailto:|\/[^/\\])/i);
    }
  });

  it.each(SCHEME_VECTORS)("the sanitiser alone drops href %j", (address) => {
    const html = sanitizeHtml(`<a href="${address.replaceAll('"', "&quot;")}">x</a>`);
    expect(dom(html).querySelector("a")?.hasAttribute("href")).toBe(false);
  });

  it.each([
    ["https://example.com/a?b=c#d", true],
    ["HTTP://example.com", true],
    ["mailto:bob@example.com", true],
    ["/board?task=task_abcdefghijkl", true],
    ["/", true],
    ["//example.com", false],
    ["/\\example.com", false],
    ["https://exa mple.com", false],
    ["relative/path", false],
    ["#top", false],
    ["", false],
  ])("isSafeHref(%j) is %s", (href, expected) => {
    expect(isSafeHref(href)).toBe(expected);
  });
});

const MARKUP_VECTORS = [
  "<script>alert(1)</script>",
  "<img src=x onerror=alert(1)>",
  "<svg><script>alert(1)</script></svg>",
  "<svg onload=alert(1)><a xlink:href='javascript:alert(1)'>x</a></svg>",
  "<math><mtext><table><mglyph><style><img src=x onerror=alert(1)>",
  "<a href='javascript:alert(1)' onclick='alert(1)'>x</a>",
  "<iframe src='javascript:alert(1)'></iframe>",
  "<div style='position:fixed;inset:0;background:url(javascript:alert(1))'>x</div>",
  "<style>*{display:none}</style>",
  "<form action='https://evil.example'><input name=x></form>",
  "<base href='https://evil.example/'>",
  "<meta http-equiv='refresh' content='0;url=javascript:alert(1)'>",
  "<a href='https://ok.example' target='_self' rel='opener'>x</a>",
  "<details open ontoggle=alert(1)>",
  "<noscript><p title='</noscript><img src=x onerror=alert(1)>'>",
  "<object data='javascript:alert(1)'></object>",
  "<a id='x' name='y' data-x='1' formaction='javascript:alert(1)'>x</a>",
];

describe("markup", () => {
  it.each(MARKUP_VECTORS)("typed %j shows as text", (typed) => {
    const html = renderMarkdown(typed);
    expect(dangers(html)).toEqual([]);
    expect(dom(html).textContent).toContain(typed.slice(0, 4));
  });

  it.each(MARKUP_VECTORS)("the sanitiser alone defuses %j", (markup) => {
    expect(dangers(sanitizeHtml(markup))).toEqual([]);
  });

  it("a Markdown image loses its source", () => {
    const html = renderMarkdown("![alt](https://example.com/x.png)");
    expect(dom(html).querySelector("img")?.hasAttribute("src") ?? false).toBe(false);
  });

  it("mentions and chips add no markup a name could break out of", () => {
    const html = renderMarkdown(
      '@al"ice @<b>bob</b> task_abcdefghijkl01',
      () => true,
      () => '"><img src=x onerror=alert(1)>',
    );
    expect(dangers(html)).toEqual([]);
    expect(dom(html).querySelector(".idchip")?.textContent).toBe('◇ "><img src=x onerror=alert(1)>');
  });
});
