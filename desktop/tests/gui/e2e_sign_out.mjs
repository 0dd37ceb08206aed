// The browser side of the desktop sign-out test: where the account menu and its sign-out item
// lie in a window of the desktop's size once Ben has signed in. Loopback only; every wait is
// bounded.
//
//   node e2e_sign_out.mjs layout ORIGIN
//                                         the account menu's button and, with the menu open,
//                                         its sign-out item, as "NAME X Y" lines
//
// Exits 0 on success, 1 on failure, 2 on bad usage.
import { centre, openBrowser, runCommand } from "./e2e_browser.mjs";

const commands = {
  async layout([origin]) {
    const { browser, page } = await openBrowser(origin, "ben@example.com");
    try {
      await page.goto(`${origin}/`);
      await page.waitForURL((url) => url.pathname.startsWith("/c/"));
      await page.locator(".conv-main .msg").first().waitFor();
      const menu = page.getByRole("button", { name: "Account · @ben" });
      const lines = [centre(await menu.boundingBox(), "menu")];
      await menu.click();
      lines.push(centre(await page.getByRole("menuitem", { name: "Sign out (@ben)" }).boundingBox(), "sign-out"));
      process.stdout.write(`${lines.join("\n")}\n`);
    } finally {
      await browser.close();
    }
  },
};

await runCommand("e2e_sign_out", commands, { layout: 1 });
