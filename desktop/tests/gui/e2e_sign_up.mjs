// The browser side of the desktop sign-up test: where the sign-up wizard's fields lie, step by
// step, in a window of the desktop's size, read by walking the wizard in Debian's Chromium as a
// stand-in person (who signs up in a workspace of their own). Loopback only; every wait is
// bounded.
//
//   node e2e_sign_up.mjs layout ORIGIN    the centres of the fields a person clicks into, as
//                                          "NAME X Y" lines: the workspace's name (step 1) and
//                                          the agent's API key (step 3, scrolled to its end)
//
// Exits 0 on success, 1 on failure, 2 on bad usage.
import { centre, openBrowser, runCommand } from "./e2e_browser.mjs";

// Enough of a field to click on when the window cuts it off at its bottom edge.
const MIN_VISIBLE_HEIGHT = 10;

/** The centre of what shows of a field without scrolling. */
async function fieldCentre(locator, name) {
  await locator.waitFor();
  const box = await locator.boundingBox();
  if (box === null) throw new Error(`${name} is not laid out`);
  const visibleHeight = Math.min(box.height, locator.page().viewportSize().height - box.y);
  if (visibleHeight < MIN_VISIBLE_HEIGHT) throw new Error(`${name} lies below the window's bottom edge`);
  return centre({ ...box, height: visibleHeight }, name);
}

const commands = {
  async layout([origin]) {
    const { browser, page } = await openBrowser(origin);
    try {
      await page.goto(`${origin}/`);
      await page.waitForURL((url) => url.pathname === "/signup");
      const workspace = page.getByPlaceholder("Acme Team");
      const lines = [await fieldCentre(workspace, "workspace")];
      await workspace.fill("Layout Probe");
      await page.getByRole("button", { name: "Continue" }).click();

      await page.getByLabel("Full name").fill("Layout Probe");
      await page.getByLabel("handle").fill("layout_probe");
      await page.getByLabel("Email").fill("layout-probe@example.test");
      await page.getByLabel("Password").fill("layout-probe-password");
      await page.getByRole("button", { name: "Continue" }).click();

      // The agent step is taller than the window. Scrolled to its end (the End key), the key's
      // field lies where the two engines' different line heights have added up the least.
      const key = page.getByLabel("API key");
      await key.waitFor();
      await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
      lines.push(await fieldCentre(key, "key"));
      process.stdout.write(`${lines.join("\n")}\n`);
    } finally {
      await browser.close();
    }
  },
};

await runCommand("e2e_sign_up", commands, { layout: 1 });
