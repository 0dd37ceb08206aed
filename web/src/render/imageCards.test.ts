import { describe, expect, it } from "vitest";
import { messageSegments, splitImageCardBlocks } from "./imageCardBlocks.ts";
import { cardHref, cardLabel, isSafeCardUrl, parseImageCards } from "./imageCards.ts";

const pic = (n: number) => `https://img.example.com/${n}.png`;
const block = (body: unknown, fence = "```image-cards") => `${fence}\n${JSON.stringify(body)}\n${fence.replace(/[^`~]+$/, "")}\n`;

describe("isSafeCardUrl", () => {
  it.each([
    ["https://img.example.com/a.png", true],
    ["https://img.example.com:443/a.png", true],
    ["HTTPS://IMG.Example.COM/a.png", true],
    ["https://example.xn--p1ai/a.png", true],
    ["https://a-b.example.com/a.png?x=1#frag ment", false],
    ["https://a-b.example.com/a.png?x=1#frag", true],
    ["https://example.com", true],
    [`https://example.com/?${"q".repeat(512)}`, true],
    [`https://example.com/?${"q".repeat(513)}`, false],
    [`https://example.com/?${"𝒜".repeat(512)}`, true],
    [`https://example.com/${"a".repeat(2048 - 20)}`, true],
    [`https://example.com/${"a".repeat(2048)}`, false],
    ["", false],
    ["http://img.example.com/a.png", false],
    ["https://user@img.example.com/a.png", false],
    ["https://user:pw@img.example.com/a.png", false],
    ["https://img.example.com:8443/a.png", false],
    ["https://img.example.com:0443/a.png", false],
    ["https://img.example.com:/a.png", false],
    ["https://localhost/a.png", false],
    ["https://192.168.1.10/a.png", false],
    ["https://[::1]/a.png", false],
    ["https://printer.corp/a.png", false],
    ["https://nas.local/a.png", false],
    ["https://host.intranet/a.png", false],
    ["https://example.c/a.png", false],
    ["https://exa_mple.com/a.png", false],
    ["https://-bad.example.com/a.png", false],
    ["https://bad-.example.com/a.png", false],
    ["https://a..example.com/a.png", false],
    ["https://bücher.de/a.png", false],
    ["https://img.example.com/a b.png", false],
    ["https://img.example.com/a\tb.png", false],
    ["https://img.example.com/a\u007f.png", false],
    ["https://img.example.com/a\u0000.png", false],
    [" https://img.example.com/a.png", false],
    ["javascript:alert(1)", false],
    ["//img.example.com/a.png", false],
  ])("%j is %s", (address, expected) => {
    expect(isSafeCardUrl(address)).toBe(expected);
  });
});

describe("parseImageCards", () => {
  it("keeps the first 8 distinct valid cards in order", () => {
    const ten = Array.from({ length: 10 }, (_, n) => ({ url: pic(n) }));
    expect(parseImageCards(JSON.stringify(ten))?.map((card) => card.url)).toEqual(ten.slice(0, 8).map((c) => c.url));
    const withDuplicates = [{ url: pic(0) }, { url: ` ${pic(0)}\n` }, ...ten.slice(1)];
    expect(parseImageCards(JSON.stringify({ cards: withDuplicates }))).toHaveLength(8);
  });

  it.each([
    ["not json", null],
    ["{}", null],
    ["null", null],
    ["42", null],
    ['{"cards": {}}', null],
    ["[]", null],
    ['[null, [], "x", {"url": 1}, {"url": "http://a.example.com/x"}]', null],
  ])("%j gives %j", (body, expected) => {
    expect(parseImageCards(body)).toEqual(expected);
  });

  it("trims and cuts texts in code points, drops a bad link but keeps the card", () => {
    const [card] =
      parseImageCards(
        JSON.stringify([
          {
            url: `\t${pic(1)} `,
            title: `  ${"𝒜".repeat(81)} `,
            source: "s".repeat(61),
            alt: "   ",
            link: "http://insecure.example.com/",
            extra: "ignored",
          },
        ]),
      ) ?? [];
    expect(card).toEqual({ url: pic(1), title: "𝒜".repeat(80), source: "s".repeat(60) });
    expect(card && cardHref(card)).toBe(pic(1));
  });

  it("only trims the five ASCII spaces", () => {
    expect(parseImageCards(JSON.stringify([{ url: `\u00a0${pic(1)}` }]))).toBeNull();
    expect(parseImageCards(JSON.stringify([{ url: pic(1), title: "\u00a0" }]))?.[0]?.title).toBe("\u00a0");
  });

  it.each([
    [{ url: pic(1), alt: "A", title: "T", source: "S" }, "A"],
    [{ url: pic(1), title: "T", source: "S" }, "T"],
    [{ url: pic(1), source: "S" }, "S"],
    [{ url: "https://IMG.Example.com:443/x.png" }, "img.example.com"],
  ])("labels %j as %s", (card, label) => {
    expect(cardLabel(card)).toBe(label);
  });
});

describe("splitImageCardBlocks", () => {
  const cards = [{ url: pic(1) }];

  it("cuts a card block out of the text", () => {
    expect(splitImageCardBlocks(`before\n${block(cards)}after`)).toEqual([
      { type: "text", text: "before\n" },
      { type: "cards", cards },
      { type: "text", text: "after" },
    ]);
  });

  it.each([
    ["a tilde fence", `~~~image-cards\n${JSON.stringify(cards)}\n~~~\n`],
    ["a block inside a longer backtick fence", `\`\`\`\`\n${block(cards)}\`\`\`\`\n`],
    ["a block without its closing fence", `x\n\`\`\`image-cards\n${JSON.stringify(cards)}\nmore`],
    ["a block with bad JSON", "```image-cards\n[nope\n```\n"],
    ["a backtick fence whose info holds a backtick", "```image-cards`\n[]\n```\n"],
  ])("keeps %s as text", (_, text) => {
    expect(splitImageCardBlocks(text)).toEqual([{ type: "text", text }]);
  });

  it.each([
    ["   ```Image-Cards  \r\n", "   ```\r\n"],
    ["````image-cards\n", "`````  \t\n"],
  ])("opens with %j and closes with %j", (open, close) => {
    expect(splitImageCardBlocks(`${open}${JSON.stringify(cards)}\n${close}`)).toEqual([{ type: "cards", cards }]);
  });

  it("does not close a card block with a shorter fence or one with text after it", () => {
    const text = `\`\`\`\`image-cards\n${JSON.stringify(cards)}\n\`\`\`\n\`\`\`\` x\n`;
    expect(splitImageCardBlocks(text)).toEqual([{ type: "text", text }]);
  });

  it("drops text segments that are only space", () => {
    expect(splitImageCardBlocks(` \n${block(cards)}\n\n${block([{ url: pic(2) }])}`)).toEqual([
      { type: "cards", cards },
      { type: "cards", cards: [{ url: pic(2) }] },
    ]);
  });
});

describe("messageSegments", () => {
  const render = (text: string) => `<p>${text.trim()}</p>`;

  it("renders each text piece on its own when cards cut the body", () => {
    expect(messageSegments(`one\n${block([{ url: pic(1) }])}two`, render)).toEqual([
      { kind: "html", html: "<p>one</p>" },
      { kind: "cards", cards: [{ url: pic(1) }] },
      { kind: "html", html: "<p>two</p>" },
    ]);
  });

  it("renders the whole body once when there are no cards", () => {
    const body = "one\n```image-cards\n[]\n```\ntwo";
    expect(messageSegments(body, render)).toEqual([{ kind: "html", html: render(body) }]);
  });
});
