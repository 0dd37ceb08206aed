import { defineConfig } from "vitest/config";

// Browser end-to-end tests: Debian's Chromium against the stand-in server on loopback.
export default defineConfig({
  test: {
    root: __dirname,
    include: ["**/*.e2e.ts"],
    environment: "node",
    testTimeout: 30_000,
    hookTimeout: 30_000,
    // Each file starts its own servers; one file at a time keeps Chromium's load low.
    fileParallelism: false,
  },
});
