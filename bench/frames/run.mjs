// Decodes the same 100,000 "message.new" frames with the web client's decoder
// and with protobufjs, and prints the throughputs and ratios.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { isDeepStrictEqual } from "node:util";
import { buildCorpus } from "./corpus.mjs";
import { decodeStrings, FrameType, stringSpans, toEvent } from "./protobufjsFrames.mjs";

const FRAME_COUNT = 100_000;
const WARMUP_PASSES = 3;
const ROUNDS = 9;

const here = dirname(fileURLToPath(import.meta.url));
const esbuild = join(here, "..", "..", "web", "node_modules", ".bin", "esbuild");

// The decoder is TypeScript; bundle it the way the page gets it, then load it.
async function loadWebClient() {
  const dir = mkdtempSync(join(tmpdir(), "tallowin-bench-frames-"));
  const bundle = join(dir, "live.mjs");
  try {
    execFileSync(esbuild, [
      join(here, "entry.ts"), "--bundle", "--format=esm", "--platform=neutral",
      "--target=es2022", `--outfile=${bundle}`, "--log-level=warning",
    ], { stdio: "inherit" });
    return await import(pathToFileURL(bundle).href);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

function timePass(decode, frames) {
  let seen = 0;
  const start = process.hrtime.bigint();
  for (let i = 0; i < frames.length; i++) if (decode(frames[i], i) !== undefined) seen++;
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  if (seen !== frames.length) throw new Error("a frame decoded to nothing");
  return seconds;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const { decodeFrame, msToIso } = await loadWebClient();
const { frames, bytes } = buildCorpus(FRAME_COUNT);
const spans = frames.map((frame) => stringSpans(frame));
const decoders = {
  ours: (bytes) => decodeFrame(bytes),
  "protobufjs": (bytes) => FrameType.decode(bytes).messageNew,
  "protobufjs+conversion": (bytes) => toEvent(FrameType.decode(bytes), msToIso),
  // Not a decoder: only the frame's strings, decoded as protobufjs decodes
  // them. A decoder that builds the same strings the same way needs at least
  // this long.
  "strings alone": (bytes, index) => decodeStrings(bytes, spans[index]),
};

// Both must read the same events, or the comparison means nothing.
for (let i = 0; i < frames.length; i += 101) {
  if (!isDeepStrictEqual(decoders.ours(frames[i]), decoders["protobufjs+conversion"](frames[i]))) {
    throw new Error(`decoders disagree on frame ${i}`);
  }
}

for (const decode of Object.values(decoders)) {
  for (let pass = 0; pass < WARMUP_PASSES; pass++) timePass(decode, frames);
}
const seconds = Object.fromEntries(Object.keys(decoders).map((name) => [name, []]));
const names = Object.keys(decoders);
for (let round = 0; round < ROUNDS; round++) {
  // Rotate the order so no decoder always runs right after the same one.
  for (let k = 0; k < names.length; k++) {
    const name = names[(round + k) % names.length];
    seconds[name].push(timePass(decoders[name], frames));
  }
}

const rate = (name) => FRAME_COUNT / median(seconds[name]);
console.log(`${FRAME_COUNT} "message.new" frames, ${(bytes / FRAME_COUNT).toFixed(0)} bytes on average;`);
console.log(`median of ${ROUNDS} rounds after ${WARMUP_PASSES} warm-up passes each (node ${process.versions.node})`);
for (const name of names) {
  const mb = bytes / 1e6 / median(seconds[name]);
  console.log(`  ${name.padEnd(22)} ${Math.round(rate(name)).toLocaleString("en-US").padStart(9)} frames/s ${mb.toFixed(1).padStart(7)} MB/s`);
}
console.log(`ratio ours / protobufjs:            ${(rate("ours") / rate("protobufjs")).toFixed(2)} (target >= 1.5)`);
console.log(`ratio ours / protobufjs+conversion: ${(rate("ours") / rate("protobufjs+conversion")).toFixed(2)}`);
console.log(`ratio strings alone / protobufjs:   ${(rate("strings alone") / rate("protobufjs")).toFixed(2)} (the ceiling for a strict decoder building the same strings)`);
