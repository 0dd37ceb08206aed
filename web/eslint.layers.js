// The layering of the client's areas, as zones of `import-x/no-restricted-paths` (paths relative
// to src/). The layers below the screens name what each may import; every other folder is a
// screen, which imports the layers and another screen's index.ts only; `app` composes them all.
import { readdirSync } from "node:fs";

const SOURCE_DIR = new URL("./src/", import.meta.url);

/** The layers below the screens, each with the layers it may import. */
const LAYERS = {
  api: [],
  live: ["api"],
  state: ["api", "live"],
  i18n: ["api", "state"],
  telemetry: ["api", "state", "i18n"],
  render: ["api", "state", "i18n"],
  ui: ["api", "state", "i18n"],
  moderation: ["api", "state", "i18n", "ui"],
  shell: ["api", "live", "state", "i18n", "telemetry"],
  styles: [],
};

const TOP = "app";

const folders = readdirSync(SOURCE_DIR, { withFileTypes: true })
  .filter((entry) => entry.isDirectory())
  .map((entry) => entry.name);

const screens = folders.filter((name) => name !== TOP && !Object.hasOwn(LAYERS, name));

const layerZones = Object.entries(LAYERS).map(([layer, below]) => ({
  target: `./${layer}`,
  from: ".",
  except: [`./${layer}`, ...below.map((name) => `./${name}`)],
  message: below.length === 0 ? `${layer} imports nothing else of the client.` : `${layer} imports only ${below.join(", ")}.`,
}));

const screenZones = screens.flatMap((screen) => {
  const siblings = screens.filter((name) => name !== screen).map((name) => `./${name}`);
  return [
    { target: `./${screen}`, from: [`./${TOP}`, "./main.tsx"], message: "A screen does not import the application frame." },
    ...(siblings.length === 0
      ? []
      : [
          {
            target: `./${screen}`,
            from: siblings,
            except: ["./index.ts"],
            message: "Another screen is imported through its index.ts only.",
          },
        ]),
  ];
});

const topZone = {
  target: `./${TOP}`,
  from: screens.map((name) => `./${name}`),
  except: ["./index.ts"],
  message: "A screen is imported through its index.ts only.",
};

export const layeringZones = [...layerZones, ...screenZones, topZone];
