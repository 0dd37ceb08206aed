// The static checks of the web client and the stand-in server: typed rules that catch faults
// (promises nobody waits for, conditions that cannot change), the rules of hooks, and the
// layering of the client's areas. `make lint-web` runs it; any finding fails.
import js from "@eslint/js";
import { createTypeScriptImportResolver } from "eslint-import-resolver-typescript";
import importX from "eslint-plugin-import-x";
import reactHooks from "eslint-plugin-react-hooks";
import { defineConfig } from "eslint/config";
import globals from "globals";
import tseslint from "typescript-eslint";
import { layeringZones } from "./eslint.layers.js";

// Run from the repository's root (`npm run lint`), so that one run with one set of plugins
// covers the stand-in server too: file patterns are relative to the root.
export default defineConfig([
  { ignores: ["**/dist/**", "**/dist-bench/**", "**/node_modules/**"] },
  {
    files: ["web/**/*.{ts,tsx}", "devserver/src/**/*.ts"],
    extends: [js.configs.recommended, tseslint.configs.recommendedTypeChecked],
    languageOptions: {
      parserOptions: { projectService: true, tsconfigRootDir: import.meta.dirname },
    },
    linterOptions: { reportUnusedDisableDirectives: "error" },
    rules: {
      "@typescript-eslint/no-floating-promises": [
        "error",
        // node:test collects these itself; their promises are the runner's, never the test's.
        { allowForKnownSafeCalls: [{ from: "package", package: "node:test", name: ["describe", "it", "suite", "test"] }] },
      ],
      "@typescript-eslint/no-misused-promises": "error",
      "@typescript-eslint/no-unnecessary-condition": "error",
      // A leading underscore marks a name unused on purpose, as the compiler's own unused checks
      // allow; leaving out fields by destructuring them beside a rest is the way to omit them.
      "@typescript-eslint/no-unused-vars": [
        "error",
        { argsIgnorePattern: "^_", varsIgnorePattern: "^_", caughtErrorsIgnorePattern: "^_", ignoreRestSiblings: true },
      ],
    },
  },
  {
    files: ["web/src/**/*.{ts,tsx}", "web/e2e/mount/**/*.tsx"],
    extends: [reactHooks.configs.flat.recommended],
    languageOptions: { globals: globals.browser },
  },
  {
    files: ["web/src/**/*.{ts,tsx}"],
    plugins: { "import-x": importX },
    settings: {
      // The cycle check reads the modules an import reaches, so it must parse TypeScript too.
      "import-x/extensions": [".ts", ".tsx"],
      "import-x/parsers": { "@typescript-eslint/parser": [".ts", ".tsx"] },
      "import-x/resolver-next": [createTypeScriptImportResolver({ project: `${import.meta.dirname}/tsconfig.app.json` })],
    },
    rules: {
      "import-x/no-restricted-paths": ["error", { basePath: `${import.meta.dirname}/src`, zones: layeringZones }],
      "import-x/no-cycle": "error",
    },
  },
  {
    files: ["devserver/src/**/*.ts"],
    plugins: { "import-x": importX },
    settings: {
      "import-x/extensions": [".ts"],
      "import-x/parsers": { "@typescript-eslint/parser": [".ts"] },
      "import-x/resolver-next": [createTypeScriptImportResolver({ project: `${import.meta.dirname}/../devserver/tsconfig.json` })],
    },
    rules: { "import-x/no-cycle": "error" },
  },
  {
    files: ["web/e2e/**/*.js"],
    extends: [js.configs.recommended],
    languageOptions: { globals: globals.browser },
  },
]);
