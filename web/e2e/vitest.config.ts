import { defineConfig } from "vitest/config";

// Browser end-to-end tests: Debian's Chromium against the stand-in server on loopback.
export default defineConfig({
  test: {
    root: __dirname,
    include: ["**/*.e2e.ts"],
    setupFiles: ["./setup.ts"],
    environment: "node",
    // Limits for a loaded machine: a wait ends as soon as its state holds, so a long limit costs
    // nothing when it does, and a busy machine that takes longer fails no test.
    testTimeout: 120_000,
    hookTimeout: 120_000,
    // The same as Playwright's own limit for a locator's wait; the default second is too short for
    // a change that crosses the live channel on a busy machine.
    expect: { poll: { timeout: 30_000 } },
    // Each file starts its own servers and browser, so files run side by side: two at a time, as a
    // case spends most of its time waiting on the page or the server and leaves a core idle.
    maxWorkers: 2,
    minWorkers: 1,
  },
});
