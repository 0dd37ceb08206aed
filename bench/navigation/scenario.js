// The navigation benchmark in the page (README.md), run by the bench build's script
// (bench/pages/page/probe.js) once the signed-in frame shows its first channel: channel switches
// by clicking the sidebar's links, then searches typed into the search box.
import { frameUntil, paintedWhen, sleep } from "../pages/page/frames.js";
import { watchNewestPageResponses } from "../pages/page/listWork.js";

const KEY_GAP_MS = 40;
const SHOW_WAIT_MS = 10_000;
const setInputValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;

// Sets an input's text the way typing does, so the application's change handler sees it.
function typeInto(input, text) {
  setInputValue.call(input, text);
  input.dispatchEvent(new Event("input", { bubbles: true }));
}

export async function navigation({ plan, server, clock }) {
  await frameUntil(() => document.querySelector(".conv-main [data-message-id]") !== null, "the first channel", 60_000);
  const channels = [...document.querySelectorAll(".sidebar section[aria-label='Channels'] a.sb-item")].map((link) =>
    link.getAttribute("href").slice("/c/".length),
  );
  // From the click on a channel's link to its newest message painted; and where that time went:
  // to the commit that put the message in the page, the frames counted up to the paint, and when
  // the refresh of the channel's newest page came in, against the paint.
  const responses = watchNewestPageResponses();
  const open = async (id) => {
    const newest = plan.newest[id];
    if (newest === undefined) throw new Error(`the plan has no newest message of ${id}`);
    const shown = () => document.querySelector(`.conv-main [data-message-id="${newest}"]`) !== null;
    let committed = null;
    const commit = new MutationObserver(() => {
      if (committed === null && shown()) committed = performance.now();
    });
    commit.observe(document.body, { childList: true, subtree: true });
    let frames = 0;
    const countFrame = () => (frames += 1);
    clock.everyFrame.add(countFrame);
    const start = performance.now();
    document.querySelector(`.sidebar a.sb-item[href="/c/${id}"]`).click();
    const painted = await paintedWhen(shown, `the newest message of ${id}`, SHOW_WAIT_MS);
    commit.disconnect();
    clock.everyFrame.delete(countFrame);
    return { id, start, ms: painted - start, committedMs: committed === null ? null : committed - start, frames };
  };
  const [home, ...others] = channels;
  const figures = { cached: [], uncached: [], search: [], switches: [] };
  for (const id of others) {
    for (const [kind, channel] of [
      ["uncached", id],
      ["cached", home],
    ]) {
      const opened = await open(channel);
      figures[kind].push(opened.ms);
      figures.switches.push({ kind, ...opened });
    }
  }

  // From the last character typed to the first result painted with its marked match.
  const box = document.querySelector("input[type='search'][aria-label='Search messages']");
  for (const query of plan.queries) {
    box.focus();
    typeInto(box, "");
    let lastKeyAt = 0;
    for (const character of query) {
      await sleep(KEY_GAP_MS);
      lastKeyAt = performance.now();
      typeInto(box, box.value + character);
    }
    const painted = await paintedWhen(
      () => document.querySelector(".search-panel .search-row mark") !== null,
      `the results for "${query}"`,
      SHOW_WAIT_MS,
    );
    figures.search.push(painted - lastKeyAt);
    box.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
  }
  for (const opened of figures.switches) {
    const refreshed = responses.find((response) => response.conversationId === opened.id && response.end >= opened.start);
    opened.refreshedMs = refreshed === undefined ? null : refreshed.end - opened.start;
  }
  await server.post({ kind: "result", ...figures });
}
