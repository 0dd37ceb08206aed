// The static checks of the web client and the stand-in server: the strict typed rules that
// catch faults (promises nobody waits for, conditions that cannot change, switches that leave a
// case out), the rules of hooks and of the query library, a reason on every disable, one way to
// name an imported module, the layering of the client's areas, and the interface kit as the one
// way to draw a button or reach a dialog, menu or popover primitive. `make lint-web` runs it; any
// finding fails.
import eslintComments from "@eslint-community/eslint-plugin-eslint-comments/configs";
import js from "@eslint/js";
import pluginQuery from "@tanstack/eslint-plugin-query";
import { createTypeScriptImportResolver } from "eslint-import-resolver-typescript";
import importX from "eslint-plugin-import-x";
import reactHooks from "eslint-plugin-react-hooks";
import { defineConfig } from "eslint/config";
import globals from "globals";
import tseslint from "typescript-eslint";
import { layeringZones } from "./eslint.layers.js";

// The import rules read the modules an import reaches, so they must parse TypeScript too.
const importSettings = {
  "import-x/extensions": [".ts", ".tsx"],
  "import-x/parsers": { "@typescript-eslint/parser": [".ts", ".tsx"] },
  "import-x/resolver-next": [
    createTypeScriptImportResolver({
      noWarnOnMultipleProjects: true,
      project: ["tsconfig.app.json", "tsconfig.node.json", "e2e/tsconfig.json", "../devserver/tsconfig.json"].map(
        (name) => `${import.meta.dirname}/${name}`,
      ),
    }),
  ],
};

// Run from the repository's root (`npm run lint`), so that one run with one set of plugins
// covers the stand-in server too: file patterns are relative to the root.
export default defineConfig([
  { ignores: ["**/dist/**", "**/dist-bench/**", "**/node_modules/**"] },
  {
    files: ["web/**/*.{ts,tsx}", "devserver/src/**/*.ts"],
    extends: [js.configs.recommended, tseslint.configs.strictTypeChecked],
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
      // A void call as the body of an arrow function, or returned from a function that returns
      // nothing, is the codebase's way to write a handler and an early exit.
      "@typescript-eslint/no-confusing-void-expression": ["error", { ignoreArrowShorthand: true, ignoreVoidReturningFunctions: true }],
      // Numbers read plainly in text; the rule still stops undefined, null and objects there.
      "@typescript-eslint/restrict-template-expressions": [
        "error",
        { allowAny: false, allowBoolean: false, allowNever: false, allowNullish: false, allowNumber: true, allowRegExp: false },
      ],
      // Under noUncheckedIndexedAccess a `!` marks an index the code has just bounded; the
      // compiler's own check is the one that finds the unbounded ones.
      "@typescript-eslint/no-non-null-assertion": "off",
      // Text limits count code points, as the server does, and a string's spread is how they
      // count them; a Storage's own properties are its items.
      "@typescript-eslint/no-misused-spread": ["error", { allow: ["string", "Storage"] }],
      // A switch over a union names every member; a default clause does not stand in for one.
      "@typescript-eslint/switch-exhaustiveness-check": ["error", { considerDefaultExhaustiveForUnions: false }],
      // A leading underscore marks a name unused on purpose, as the compiler's own unused checks
      // allow; leaving out fields by destructuring them beside a rest is the way to omit them.
      "@typescript-eslint/no-unused-vars": [
        "error",
        { argsIgnorePattern: "^_", varsIgnorePattern: "^_", caughtErrorsIgnorePattern: "^_", ignoreRestSiblings: true },
      ],
    },
  },
  {
    files: ["web/**/*.{ts,tsx,js}", "devserver/src/**/*.ts"],
    extends: [eslintComments.recommended],
    rules: { "@eslint-community/eslint-comments/require-description": "error" },
  },
  {
    files: ["web/src/**/*.{ts,tsx}", "web/e2e/mount/**/*.tsx"],
    extends: [reactHooks.configs.flat.recommended, pluginQuery.configs["flat/recommended"]],
    languageOptions: { globals: globals.browser },
    rules: {
      // The transport a query asks through (`api`, or its `get`) is not part of what it asks.
      "@tanstack/query/exhaustive-deps": ["error", { allowlist: { variables: ["api", "get"] } }],
    },
  },
  {
    files: ["web/src/**/*.{ts,tsx}"],
    plugins: { "import-x": importX },
    settings: importSettings,
    rules: {
      "import-x/no-restricted-paths": ["error", { basePath: `${import.meta.dirname}/src`, zones: layeringZones }],
      "import-x/no-cycle": "error",
    },
  },
  {
    // Buttons, dialogs, menus and popovers come from the kit in ui/: its Button draws the style
    // sheet's button looks, and only the kit reaches for the accessible primitives.
    files: ["web/src/**/*.{ts,tsx}"],
    ignores: ["web/src/ui/**"],
    rules: {
      "no-restricted-imports": [
        "error",
        {
          patterns: [
            { group: ["@radix-ui/*"], message: "Use the kit's Modal, Drawer, Popover, OverflowMenu, Tooltip or MemberHoverCard." },
          ],
        },
      ],
      "no-restricted-syntax": [
        "error",
        ...["Literal[value", "TemplateElement[value.raw"].map((node) => ({
          selector: `JSXAttribute[name.name="className"] ${node}=/(^|\\s)(btn|tb-btn|ghost-btn)(\\s|$)/]`,
          message: "Draw a button with the kit's Button or ButtonLink, which names its look.",
        })),
      ],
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
    // A module is named by its own file, extension and all (a folder by its index file), as the
    // compiler resolves it; never by the name it is built to.
    files: ["web/**/*.{ts,tsx}", "devserver/src/**/*.ts"],
    plugins: { "import-x": importX },
    settings: importSettings,
    rules: {
      "import-x/extensions": ["error", "always", { ignorePackages: true, checkTypeImports: true, pattern: { js: "never" } }],
    },
  },
  {
    files: ["web/e2e/**/*.js"],
    extends: [js.configs.recommended],
    languageOptions: { globals: globals.browser },
  },
]);
