// How the page benchmarks print: each engine's figure beside the other's and the target.

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// The value at the share `p` (0 to 1) of the sorted values: the nearest rank.
export function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil(p * sorted.length) - 1))];
}

// A run's frames: the median, the 90th and 99th percentile, the longest, and how many were
// longer than 50 and than 100 ms.
export function frameDistribution(gaps) {
  return {
    medianMs: percentile(gaps, 0.5),
    p90Ms: percentile(gaps, 0.9),
    p99Ms: percentile(gaps, 0.99),
    longestMs: Math.max(...gaps),
    over50: gaps.filter((gap) => gap > 50).length,
    over100: gaps.filter((gap) => gap > 100).length,
  };
}

export const ms = (value) => (Number.isFinite(value) ? `${value.toFixed(1)} ms` : "n/a");
export const px = (value) => `${value.toFixed(1)} px`;

// rows: [figure, {chromium?, desktop?} as numbers, format, target]; engines: the columns, in
// order. With both engines, a column of the desktop's figure over Chromium's.
export function printSideBySide(title, engines, rows) {
  const both = engines.includes("chromium") && engines.includes("desktop");
  const ratio = (values) => {
    const [desktop, chromium] = [values.desktop, values.chromium];
    return Number.isFinite(desktop) && Number.isFinite(chromium) && chromium > 0 ? (desktop / chromium).toFixed(2) : "-";
  };
  const table = [
    ["figure", ...engines, ...(both ? ["desktop ÷ Chromium"] : []), "target"],
    ...rows.map(([figure, values, format, target]) => [
      figure,
      ...engines.map((engine) => (values[engine] === undefined ? "-" : format(values[engine]))),
      ...(both ? [ratio(values)] : []),
      target,
    ]),
  ];
  const widths = table[0].map((_, column) => Math.max(...table.map((row) => row[column].length)));
  console.log(`\n${title}`);
  for (const row of table) console.log(row.map((cell, column) => cell.padEnd(widths[column])).join("  ").trimEnd());
}

// The medians of one figure for each engine: `pick` gives a run's value.
export function mediansByEngine(results, pick) {
  return Object.fromEntries(Object.entries(results).map(([engine, runs]) => [engine, median(runs.map(pick))]));
}

// The load averages of a set of sessions ({start, end} each, as a session answers them): from the
// lowest at a start to the highest at an end.
export function loadRange(loads) {
  const low = Math.min(...loads.map((load) => load.start));
  const high = Math.max(...loads.map((load) => load.end));
  return `${low.toFixed(2)} to ${high.toFixed(2)}`;
}
