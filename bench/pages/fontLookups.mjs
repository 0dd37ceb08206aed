// The desktop runs' font lookups, counted by a library the benchmarks preload into the bench
// executable and the engine's processes (fontconfig_counter.cpp); never part of the product.
import { readdirSync, readFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
export const FONTCONFIG_COUNTER = join(ROOT, "build/bench/pages/libtallowin_bench_fontconfig_counter.so");

// The font lookups the counter noted in `dir`, over every process of one run: how many (each
// "match" or "sort" line), how long they took with the alias checks after them (every line),
// and the families looked up most, each with its count.
export function fontLookupsIn(dir) {
  const families = new Map();
  let count = 0;
  let ns = 0;
  for (const file of readdirSync(dir)) {
    for (const line of readFileSync(join(dir, file), "utf8").split("\n")) {
      const [, kind, took, family] = /^(\S+) (\d+) (.*)$/.exec(line) ?? [];
      if (took === undefined) continue;
      ns += Number(took);
      if (kind !== "match" && kind !== "sort") continue;
      count += 1;
      families.set(family, (families.get(family) ?? 0) + 1);
    }
  }
  const most = [...families].sort((a, b) => b[1] - a[1]);
  return { count, ms: ns / 1e6, families: most };
}

// The lookups' directory inside `cacheHome`, the XDG cache directory of the run: the engine's
// sandbox lets its web process write into the font cache's directory there.
export const lookupsDirIn = (cacheHome) => join(cacheHome, "fontconfig", "tallowin-bench-lookups");

// The environment of a desktop run that preloads the counter, writing into `dir` (made with
// lookupsDirIn). The sandbox mounts, read-only, the directories the plug-in path of its media
// framework names: that is how the counter reaches the web process too.
export function countingFontLookups(env, dir) {
  const preload = [env.LD_PRELOAD, FONTCONFIG_COUNTER].filter(Boolean).join(":");
  const plugins = [env.GST_PLUGIN_PATH_1_0, dirname(FONTCONFIG_COUNTER)].filter(Boolean).join(":");
  return { ...env, LD_PRELOAD: preload, GST_PLUGIN_PATH_1_0: plugins, TALLOWIN_BENCH_FONTCONFIG_LOG: dir };
}

// "52 lookups, 64.8 ms (Inter 21, JetBrains Mono 4, …)": the families asked for most first.
export function describeFontLookups({ count, ms, families }, shown = 6) {
  const most = families.slice(0, shown).map(([family, n]) => `${family} ${n}`).join(", ");
  return `${count} lookups, ${ms.toFixed(1)} ms${most ? ` (${most}${families.length > shown ? ", …" : ""})` : ""}`;
}
