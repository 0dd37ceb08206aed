// The browser side of the desktop connector test: an OAuth connector of Ada's on the stand-in
// chat server, and where the controls that lead to its "Connect OAuth" lie in a window of the
// desktop's size. Loopback only; every wait is bounded.
//
//   node e2e_connector.mjs prepare ORIGIN NAME   an OAuth connector NAME created by Ada; its id
//                                                on standard output
//   node e2e_connector.mjs layout ORIGIN NAME    the centres of "Show more", "Automation", the
//                                                "Connectors" tab and NAME's "Connect OAuth" in
//                                                a 1200x800 view, each reached by clicking the
//                                                one before, as "NAME X Y" lines
//
// Exits 0 on success, 1 on failure, 2 on bad usage.
import { call, centre, openBrowser, runCommand, signIn } from "./e2e_browser.mjs";

const commands = {
  async prepare([origin, name]) {
    const token = await signIn(origin, "ada@example.com");
    const body = { name, kind: "http", baseUrl: "https://crm.example", authType: "oauth2" };
    const { connector } = await call(origin, "POST", "/api/connectors", body, token);
    process.stdout.write(`${connector.id}\n`);
  },
  async layout([origin, name]) {
    const { browser, page } = await openBrowser(origin, "ada@example.com");
    try {
      await page.goto(`${origin}/`);
      const steps = [
        ["more", page.getByRole("button", { name: "Show more" })],
        ["automation", page.getByRole("link", { name: "Automation" })],
        ["connectors", page.getByRole("group", { name: "Automation sections" }).getByRole("button", { name: "Connectors" })],
        ["connect", page.locator(".auto-card", { hasText: name }).getByRole("button", { name: "Connect OAuth" })],
      ];
      const lines = [];
      for (const [step, locator] of steps) {
        await locator.waitFor();
        lines.push(centre(await locator.boundingBox(), step));
        if (step !== "connect") await locator.click();
      }
      process.stdout.write(`${lines.join("\n")}\n`);
    } finally {
      await browser.close();
    }
  },
};

await runCommand("e2e_connector", commands, { prepare: 2, layout: 2 });
