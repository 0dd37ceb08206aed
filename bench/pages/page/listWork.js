// What the message list does, seen from the page without any hook in the client: when its rows
// are put in the page and taken out, and when the virtualiser's resize observations of them come.
// Each record carries its time in the page's clock, so the runner can tell the frame it fell in.

const ROW_CLASS = "ml-row";

const isRow = (node) => node instanceof Element && node.classList.contains(ROW_CLASS);

// Every resize observation of a message row delivered to the page's own observers, as {at,
// rows}: the resize observer class is wrapped before the application's modules create theirs.
export function watchRowMeasurements() {
  const measured = [];
  const NativeObserver = window.ResizeObserver;
  window.ResizeObserver = class extends NativeObserver {
    constructor(callback) {
      super((entries, observer) => {
        let rows = 0;
        for (const entry of entries) if (isRow(entry.target)) rows += 1;
        if (rows > 0) measured.push({ at: performance.now(), rows });
        callback(entries, observer);
      });
    }
  };
  return measured;
}

// Rows put into and taken out of `rowsElement` (the list's row container), as {at, added,
// removed}, from now until `stop()`.
export function watchRowMounts(rowsElement) {
  const mounts = [];
  const observer = new MutationObserver((records) => {
    let added = 0;
    let removed = 0;
    for (const record of records) {
      for (const node of record.addedNodes) if (isRow(node)) added += 1;
      for (const node of record.removedNodes) if (isRow(node)) removed += 1;
    }
    if (added + removed > 0) mounts.push({ at: performance.now(), added, removed });
  });
  observer.observe(rowsElement, { childList: true });
  return { mounts, stop: () => observer.disconnect() };
}

// The end of every response for an older page of `channel`'s messages ("beforeSeq" or "before"
// in its address), in the page's clock, from now until `stop()`. An observer, not the timing
// buffer, which holds only the first 250 entries of a page.
export function watchOlderPageResponses(channel) {
  const ends = [];
  const path = `/api/conversations/${channel}/messages?`;
  const observer = new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      if (entry.name.includes(path) && /[?&]before(Seq)?=/.test(entry.name)) ends.push(entry.responseEnd);
    }
  });
  observer.observe({ type: "resource" });
  return { ends, stop: () => observer.disconnect() };
}

// The end of every response for a newest page of messages (no "before" in its address), as
// {conversationId, end} in the page's clock, from now on.
export function watchNewestPageResponses() {
  const responses = [];
  const newestPage = /\/api\/conversations\/([^/]+)\/messages\?(?!.*[?&]before)/;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      const conversationId = newestPage.exec(entry.name)?.[1];
      if (conversationId !== undefined) responses.push({ conversationId: decodeURIComponent(conversationId), end: entry.responseEnd });
    }
  }).observe({ type: "resource" });
  return responses;
}
