// The browser side of the desktop getting-around test: another person writing on the stand-in
// chat server, and where the top bar's controls lie in a window of the desktop's size. Loopback
// only; every wait is bounded.
//
//   node e2e_getting_around.mjs write ORIGIN EMAIL CONVERSATION TEXT
//                                         the person signed in as EMAIL posts TEXT (Markdown)
//                                         in the conversation
//   node e2e_getting_around.mjs layout ORIGIN
//                                         where the search box and the bell lie in a 1200x800
//                                         view of the page Ada lands on after signing in, as
//                                         "NAME X Y" lines
//
// Exits 0 on success, 1 on failure, 2 on bad usage.
import { call, centre, openBrowser, runCommand, signIn } from "./e2e_browser.mjs";

const commands = {
  async write([origin, email, conversationId, text]) {
    const token = await signIn(origin, email);
    await call(origin, "POST", `/api/conversations/${encodeURIComponent(conversationId)}/messages`, { bodyMd: text }, token);
  },
  async layout([origin]) {
    const { browser, page } = await openBrowser(origin, "ada@example.com");
    try {
      await page.goto(`${origin}/`);
      await page.waitForURL((url) => url.pathname.startsWith("/c/"));
      await page.locator(".conv-main .msg").first().waitFor();
      const lines = [
        centre(await page.getByRole("searchbox", { name: "Search messages" }).boundingBox(), "search"),
        centre(await page.getByRole("button", { name: "Notifications" }).boundingBox(), "bell"),
      ];
      process.stdout.write(`${lines.join("\n")}\n`);
    } finally {
      await browser.close();
    }
  },
};

await runCommand("e2e_getting_around", commands, { write: 4, layout: 1 });
