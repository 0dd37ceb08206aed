// The navigation benchmark in the page (README.md), run by the bench build's script
// (bench/pages/page/probe.js) once the signed-in frame shows its first channel: channel switches
// by clicking the sidebar's links, then searches typed into the search box.
import { frameUntil, paintedWhen, sleep } from "../pages/page/frames.js";

const KEY_GAP_MS = 40;
const SHOW_WAIT_MS = 10_000;
const setInputValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;

// Sets an input's text the way typing does, so the application's change handler sees it.
function typeInto(input, text) {
  setInputValue.call(input, text);
  input.dispatchEvent(new Event("input", { bubbles: true }));
}

export async function navigation({ plan, server }) {
  await frameUntil(() => document.querySelector(".conv-main [data-message-id]") !== null, "the first channel", 60_000);
  const channels = [...document.querySelectorAll(".sidebar section[aria-label='Channels'] a.sb-item")].map((link) =>
    link.getAttribute("href").slice("/c/".length),
  );
  // From the click on a channel's link to its newest message painted.
  const open = async (id) => {
    const newest = plan.newest[id];
    if (newest === undefined) throw new Error(`the plan has no newest message of ${id}`);
    const start = performance.now();
    document.querySelector(`.sidebar a.sb-item[href="/c/${id}"]`).click();
    const painted = await paintedWhen(
      () => document.querySelector(`.conv-main [data-message-id="${newest}"]`) !== null,
      `the newest message of ${id}`,
      SHOW_WAIT_MS,
    );
    return painted - start;
  };
  const [home, ...others] = channels;
  const figures = { cached: [], uncached: [], search: [] };
  for (const id of others) {
    figures.uncached.push(await open(id));
    figures.cached.push(await open(home));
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
  await server.post({ kind: "result", ...figures });
}
