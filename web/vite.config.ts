/// <reference types="vitest/config" />
import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { fileURLToPath } from "node:url";
import { defineConfig, type Plugin } from "vite";
import { iconFiles, type IconFile } from "../tools/brand-mark.mjs";

// The platform libraries, one script module each, so the page shell can preload them and a
// change of the application's own code leaves their cached copies valid.
const VENDOR_CHUNKS: readonly (readonly [chunk: string, packages: readonly string[]])[] = [
  ["vendor-react", ["react", "react-dom", "scheduler"]],
  ["vendor-router", ["react-router", "cookie", "set-cookie-parser"]],
  ["vendor-query", ["@tanstack/query-core", "@tanstack/react-query"]],
  [
    "vendor-ui",
    [
      "@radix-ui",
      "@floating-ui",
      "lucide-react",
      "aria-hidden",
      "react-remove-scroll",
      "react-remove-scroll-bar",
      "react-style-singleton",
      "use-callback-ref",
      "use-sidecar",
      "get-nonce",
      "detect-node-es",
      "tslib",
    ],
  ],
  ["vendor-markdown", ["markdown-it", "linkify-it", "mdurl", "uc.micro", "entities", "punycode.js", "dompurify"]],
  ["vendor-store", ["zustand", "use-sync-external-store"]],
];

// Libraries whose modules do nothing when loaded but unused: a chunk that uses none of their
// exports (the first screen renders no Markdown) need not load them.
const SIDE_EFFECT_FREE_PACKAGES = new Set(["markdown-it", "linkify-it", "mdurl", "uc.micro", "entities", "punycode.js", "dompurify"]);

// The client's own modules only declare things, except the entry and the style sheets. So a
// module reached through a folder's index is bundled only where one of its exports is used: the
// first screen does not carry every screen whose folder it imports something from.
const SOURCE_DIR = fileURLToPath(new URL("./src/", import.meta.url));
const STYLES_DIR = fileURLToPath(new URL("./src/styles/", import.meta.url));
const ENTRY = fileURLToPath(new URL("./src/main.tsx", import.meta.url));
const WORK_AREA = fileURLToPath(new URL("./src/work/index.ts", import.meta.url));

function hasModuleSideEffects(id: string): boolean {
  if (id.startsWith(SOURCE_DIR)) return id === ENTRY || id.startsWith(STYLES_DIR) || id.endsWith(".css");
  const name = packageOf(id);
  return name === null || !SIDE_EFFECT_FREE_PACKAGES.has(name);
}

function packageOf(id: string): string | null {
  const at = id.lastIndexOf("/node_modules/");
  if (at < 0) return null;
  const parts = id.slice(at + "/node_modules/".length).split("/");
  const [first, second] = parts;
  if (first === undefined) return null;
  return first.startsWith("@") && second !== undefined ? `${first}/${second}` : first;
}

// The server-state cache and the store each have a part without the component runtime, which
// the page's boot needs before its first request (it asks for the signed-in user before React has
// loaded): their modules that reach React go to a chunk of their own, "-react" after the name.
const REACT_FREE_CORES = new Set(["vendor-query", "vendor-store"]);

type ModuleInfoOf = (id: string) => { readonly importedIds: readonly string[] } | null;

function vendorChunk(id: string, { getModuleInfo }: { getModuleInfo: ModuleInfoOf }): string | undefined {
  const name = packageOf(id);
  if (name === null) return undefined;
  // The font faces of the three families form the one vendor style sheet.
  if (name.startsWith("@fontsource-variable/")) return "vendor";
  const scope = name.startsWith("@") ? name.split("/")[0] : undefined;
  for (const [chunk, packages] of VENDOR_CHUNKS) {
    if (!packages.includes(name) && (scope === undefined || !packages.includes(scope))) continue;
    return REACT_FREE_CORES.has(chunk) && reachesComponentRuntime(id, getModuleInfo) ? `${chunk}-react` : chunk;
  }
  return undefined;
}

// The React-free cores: the page's boot imports them, so the page shell preloads them ahead of
// every screen.
function loadedByPageShell(file: string): boolean {
  const chunk = /^assets\/(vendor-[a-z]+)-[\w-]{8}\.js$/.exec(file)?.[1];
  return chunk !== undefined && REACT_FREE_CORES.has(chunk);
}

function reachesComponentRuntime(id: string, moduleInfo: ModuleInfoOf, seen = new Set<string>()): boolean {
  if (seen.has(id)) return false;
  seen.add(id);
  const name = packageOf(id);
  if (name === "react" || name === "react-dom") return true;
  return (moduleInfo(id)?.importedIds ?? []).some((imported) => reachesComponentRuntime(imported, moduleInfo, seen));
}

// The icons are drawn from one description of the brand mark: written into the output
// directory by the build and answered from memory by the development server.
function brandIcons(): Plugin {
  let files: IconFile[] | null = null;
  const drawn = () => (files ??= iconFiles());
  return {
    name: "tallowin-brand-icons",
    configureServer(server) {
      server.middlewares.use((request, response, next) => {
        const file = drawn().find((icon) => request.url === `/${icon.name}`);
        if (file === undefined) return next();
        response.setHeader("Content-Type", iconType(file.name));
        response.end(file.data);
      });
    },
    generateBundle() {
      for (const file of drawn()) {
        this.emitFile({ type: "asset", fileName: file.name, source: file.data });
      }
    },
  };
}

// The font faces come before the application's own sheet, which may refine them. The build
// lists the style sheet of a chunk without script after its importer's, so it is moved up.
function fontSheetFirst(): Plugin {
  const isSheet = (line: string) => line.trimStart().startsWith('<link rel="stylesheet"');
  const isFontSheet = (line: string) => isSheet(line) && /href="\/assets\/vendor-[^"]*\.css"/.test(line);
  return {
    name: "tallowin-font-sheet-first",
    enforce: "post",
    transformIndexHtml: {
      order: "post",
      handler(html) {
        const lines = html.split("\n");
        const fonts = lines.findIndex(isFontSheet);
        const first = lines.findIndex(isSheet);
        if (fonts <= first) return html;
        const [sheet] = lines.splice(fonts, 1);
        lines.splice(first, 0, sheet ?? "");
        return lines.join("\n");
      },
    },
  };
}

// What the page loads before its first request (the entry and what it imports statically) carries
// no component runtime, and the first screen (every entry with what it imports, and the modules
// the page's entry loads on its way: the bridge and the rendering) never loads the Markdown
// renderer and sanitiser, which the conversation screens load with their chunk. Nor does the
// board's area: the task modal loads it with a chunk of its own. A build that would is refused.
function firstScreenLimits(): Plugin {
  return {
    name: "tallowin-first-screen-limits",
    generateBundle(_options, bundle) {
      const chunks = Object.values(bundle).filter((file) => file.type === "chunk");
      const byName = new Map(chunks.map((chunk) => [chunk.fileName, chunk]));
      const loadedWith = (roots: readonly string[]): Set<string> => {
        const seen = new Set<string>();
        const visit = (fileName: string) => {
          if (seen.has(fileName)) return;
          seen.add(fileName);
          byName.get(fileName)?.imports.forEach(visit);
        };
        roots.forEach(visit);
        return seen;
      };
      const named = (files: Set<string>, name: string) => [...files].filter((fileName) => byName.get(fileName)?.name === name);
      const entries = chunks.filter((chunk) => chunk.isEntry);
      const page = entries.find((chunk) => chunk.facadeModuleId === ENTRY);
      const react = page === undefined ? [] : named(loadedWith([page.fileName]), "vendor-react");
      if (react.length > 0) this.error(`the page's boot imports the component runtime: ${react.join(", ")}`);
      const firstScreen = loadedWith([...entries.map((chunk) => chunk.fileName), ...(page?.dynamicImports ?? [])]);
      const markdown = named(firstScreen, "vendor-markdown");
      if (markdown.length > 0) this.error(`the first screen imports the Markdown renderer: ${markdown.join(", ")}`);
      const workArea = chunks.find((chunk) => chunk.facadeModuleId === WORK_AREA);
      const boardMarkdown = workArea === undefined ? [] : named(loadedWith([workArea.fileName]), "vendor-markdown");
      if (boardMarkdown.length > 0) this.error(`the board's area imports the Markdown renderer: ${boardMarkdown.join(", ")}`);
    },
  };
}

// The page benchmarks' build (`vite build --mode bench`, into dist-bench/): the same client with
// the benchmarks' script (bench/pages/page/) evaluated before the application's own modules, so
// its frame clock and live-frame watch are in place before the first render. dist/ never has it.
const BENCH_PROBE_ID = "/@tallowin-bench-probe";

function benchProbe(): Plugin {
  const probe = fileURLToPath(new URL("../bench/pages/page/probe.js", import.meta.url));
  return {
    name: "tallowin-bench-probe",
    resolveId: (id) => (id === BENCH_PROBE_ID ? probe : null),
    transformIndexHtml: {
      order: "pre",
      handler: () => [{ tag: "script", attrs: { type: "module", src: BENCH_PROBE_ID }, injectTo: "head-prepend" }],
    },
  };
}

function iconType(name: string): string {
  if (name.endsWith(".svg")) return "image/svg+xml";
  if (name.endsWith(".ico")) return "image/vnd.microsoft.icon";
  return "image/png";
}

// The desktop shell serves dist/ at the root of its own scheme, and the chat
// server serves it at the root of its origin, so every URL is root-relative.
export default defineConfig(({ mode }) => ({
  base: "/",
  plugins: [react(), tailwindcss(), brandIcons(), fontSheetFirst(), firstScreenLimits(), ...(mode === "bench" ? [benchProbe()] : [])],
  server: { port: 5183, strictPort: true },
  build: {
    outDir: mode === "bench" ? "dist-bench" : "dist",
    assetsDir: "assets",
    emptyOutDir: true,
    sourcemap: false,
    // A screen loaded later need not preload what the page shell has loaded already.
    modulePreload: {
      resolveDependencies: (_file, deps, { hostType }) => (hostType === "js" ? deps.filter((dep) => !loadedByPageShell(dep)) : deps),
    },
    rollupOptions: {
      output: { manualChunks: vendorChunk },
      // A component wrapped at the top of a module (`memo(…)`) leaves the module free of load-time
      // effects, so importing one name of an area does not load the whole area.
      treeshake: { moduleSideEffects: hasModuleSideEffects, manualPureFunctions: ["memo", "forwardRef", "createContext"] },
    },
  },
  // Components are tested in a DOM; rules in plain Node, which starts in milliseconds where a DOM
  // takes seconds per file. A rule test that needs a DOM says so in its first line
  // (`// @vitest-environment jsdom`).
  test: {
    // Limits for a loaded machine (CI runs the suites side by side, on two cores at times); a
    // quiet run's slowest test takes a few seconds.
    testTimeout: 30_000,
    hookTimeout: 30_000,
    projects: [
      {
        extends: true,
        test: {
          name: "components",
          environment: "jsdom",
          include: ["src/**/*.test.tsx"],
          setupFiles: ["src/state/testing/componentTestSetup.ts"],
        },
      },
      { extends: true, test: { name: "rules", environment: "node", include: ["src/**/*.test.ts"] } },
    ],
  },
}));
