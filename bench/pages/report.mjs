// How the page benchmarks print: each engine's figure beside the other's and the target.

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

export const ms = (value) => (Number.isFinite(value) ? `${value.toFixed(1)} ms` : "n/a");
export const px = (value) => `${value.toFixed(1)} px`;

// rows: [figure, {chromium?, desktop?} as texts, target]; engines: the columns, in order.
export function printSideBySide(title, engines, rows) {
  const table = [["figure", ...engines, "target"], ...rows.map(([figure, byEngine, target]) => [
    figure,
    ...engines.map((engine) => byEngine[engine] ?? "-"),
    target,
  ])];
  const widths = table[0].map((_, column) => Math.max(...table.map((row) => row[column].length)));
  console.log(`\n${title}`);
  for (const row of table) console.log(row.map((cell, column) => cell.padEnd(widths[column])).join("  ").trimEnd());
}
