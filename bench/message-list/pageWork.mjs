// What an older page costs the client's own code when it is put in front of a long list, at the
// first older page and at the last, counted in instructions so that the figure does not depend on
// the machine's load: each piece runs in Node under valgrind's callgrind, `--repeat` times and
// `--repeat` times more, and the difference of the two counts is divided by the extra runs.
//
//   node bench/message-list/pageWork.mjs [--messages 10000] [--repeat 20]
//
// The pieces, each on the client's sources (bundled with esbuild) as the page runs them:
//   flattening   the pages as one list of messages (loadedMessages; before: flattenMessages)
//   shown rows   the messages the list shows, without deleted ones (visibleMessages; before: a filter)
//   authors      the messages looked at for authors the directory does not know (before: all of them)
//   virtualiser  the positions after the page came in front, after 13 rows near the top were then
//                sized, and after the page was taken out again to start over (the virtualiser's
//                own work, @tanstack/virtual-core, the same before and now)
// "before" is the whole-list form each piece had, kept here as the reference.
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const WEB = join(ROOT, "web");
const PAGE = 50;

const { values } = parseArgs({ options: { messages: { type: "string", default: "10000" }, repeat: { type: "string", default: "20" } } });
const pagesInAll = Math.ceil(Number(values.messages) / PAGE);
const repeat = Number(values.repeat);
if (!Number.isInteger(pagesInAll) || pagesInAll < 2 || !Number.isInteger(repeat) || repeat < 1) {
  console.error("usage: node bench/message-list/pageWork.mjs [--messages 100-100000] [--repeat N]");
  process.exit(2);
}

// One run: `piece` in its `form` ("now" or "before"), `times` times, each time with one older page
// put in front of `loaded` pages.
const ENTRY = `
import { Virtualizer } from "@tanstack/virtual-core";
import { flattenMessages, loadedMessages, olderInFront } from "${WEB}/src/state/messageEdits.ts";
import { unknownAuthorIds } from "${WEB}/src/state/unknownAuthors.ts";
import { visibleMessages } from "${WEB}/src/messages/messageRules.ts";

const [piece, form, loaded, times] = [process.argv[2], process.argv[3], Number(process.argv[4]), Number(process.argv[5])];
const minute = 60_000;
const pageOf = (k) => ({
  hasMore: k > 0,
  messages: Array.from({ length: ${PAGE} }, (_, i) => {
    const n = k * ${PAGE} + i;
    return { id: "msg_" + n, seq: n + 1, conversationId: "c_long", memberId: "m" + (n % 7), parentId: null, bodyMd: "message " + n,
      attachmentsJson: [], mentions: [], ts: new Date(Date.UTC(2026, 0, 1) + n * minute).toISOString(), reactions: [], replyCount: 0,
      ...(n % 97 === 0 ? { deletedAt: "2026-02-01T00:00:00.000Z" } : {}) };
  }),
});
const first = ${pagesInAll} - loaded;
const pages = Array.from({ length: loaded }, (_, j) => pageOf(first + j));
const directory = Object.fromEntries(Array.from({ length: 7 }, (_, i) => ["m" + i, { memberId: "m" + i }]));
// The list as the page holds it before the older page comes: flattened and shown once already.
const base = loadedMessages({ pages });
const baseRows = visibleMessages(base);
const older = Array.from({ length: times }, () => pageOf(first - 1));
const notDeleted = (message) => !message.deletedAt;

let sink = 0;
if (piece === "virtualiser") {
  const keyOf = (rows) => (i) => rows[i]?.id ?? i;
  const v = new Virtualizer({ count: baseRows.length, getScrollElement: () => null, estimateSize: () => 60, getItemKey: keyOf(baseRows),
    scrollToFn: () => {}, observeElementRect: () => {}, observeElementOffset: () => {} });
  for (const row of baseRows) v.itemSizeCache.set(row.id, 72);
  v.getMeasurements();
  for (const page of older) {
    const rows = page.messages.filter(notDeleted).concat(baseRows);
    v.setOptions({ ...v.options, count: rows.length, getItemKey: keyOf(rows) });
    sink += v.getVirtualItems().length;
    for (let j = 0; j < 13; j += 1) v.resizeItem(${PAGE} - 1 - j, 70 + j);
    sink += v.getTotalSize();
    for (let j = 0; j < 13; j += 1) v.itemSizeCache.delete(rows[${PAGE} - 1 - j].id);
    v.setOptions({ ...v.options, count: baseRows.length, getItemKey: keyOf(baseRows) });
    sink += v.getVirtualItems().length;
  }
} else {
  for (const page of older) {
    const data = { pages: [page, ...pages] };
    const messages = form === "now" ? loadedMessages(data) : flattenMessages(data);
    if (piece === "flattening") sink += messages.length;
    else if (piece === "shown rows") sink += (form === "now" ? visibleMessages(messages) : messages.filter(notDeleted)).length;
    else {
      const made = olderInFront(messages);
      const unseen = form === "now" && made?.base === base ? messages.slice(0, made.added) : messages;
      sink += unknownAuthorIds(unseen.filter((message) => message.memberId !== "me"), directory).length;
    }
  }
}
if (sink < 0) console.log(sink);
`;

const work = mkdtempSync(join(tmpdir(), "tallowin-page-work-"));
try {
  const bundle = join(work, "pageWork.mjs");
  writeFileSync(join(work, "entry.js"), ENTRY);
  const built = spawnSync(
    join(WEB, "node_modules/.bin/esbuild"),
    [
      join(work, "entry.js"),
      "--bundle",
      "--platform=node",
      "--format=esm",
      `--outfile=${bundle}`,
      "--log-level=warning",
      `--alias:@tanstack/virtual-core=${join(WEB, "node_modules/@tanstack/virtual-core/dist/esm/index.js")}`,
      '--define:process.env.NODE_ENV="production"',
      '--define:import.meta.env={"MODE":"production"}',
    ],
    { stdio: ["ignore", "inherit", "inherit"] },
  );
  if (built.status !== 0) throw new Error("esbuild failed");

  // The instructions of one run of the bundle under callgrind.
  const instructions = (args) => {
    const run = spawnSync("valgrind", ["--tool=callgrind", "--callgrind-out-file=/dev/null", process.execPath, bundle, ...args], {
      encoding: "utf8",
    });
    const collected = /Collected\s*:\s*(\d+)/.exec(run.stderr)?.[1];
    if (run.status !== 0 || collected === undefined) throw new Error(`callgrind failed:\n${run.stderr.slice(-2000)}`);
    return Number(collected);
  };
  const perPage = (piece, form, loaded) =>
    (instructions([piece, form, String(loaded), String(2 * repeat)]) - instructions([piece, form, String(loaded), String(repeat)])) / repeat;

  const ends = [
    ["first older page", 1],
    [`last (${pagesInAll - 1}th)`, pagesInAll - 1],
  ];
  const mega = (n) => `${(n / 1e6).toFixed(2)} M`;
  console.log(`instructions for one older page put in front, ${PAGE} messages a page, ${pagesInAll * PAGE} in all (callgrind, ${repeat} extra runs)`);
  console.log(["piece", ...ends.flatMap(([name]) => [`${name}, now`, `${name}, before`])].join("\t"));
  for (const piece of ["flattening", "shown rows", "authors", "virtualiser"]) {
    const cells = ends.flatMap(([, loaded]) =>
      piece === "virtualiser" ? [mega(perPage(piece, "now", loaded)), "(the same)"] : [mega(perPage(piece, "now", loaded)), mega(perPage(piece, "before", loaded))],
    );
    console.log([piece, ...cells].join("\t"));
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}
