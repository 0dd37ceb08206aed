// The browser side of the desktop conversation test: a channel prepared on the stand-in chat
// server, where its controls lie in a window of the desktop's size, and another person reading
// the channel live in Debian's Chromium. Loopback only; every wait is bounded.
//
//   node e2e_conversation.mjs prepare ORIGIN              a new channel of Ben's with Ada in it and
//                                                         one message with a PDF and an HTML page
//                                                         attached, with one reply in its thread;
//                                                         prints its id
//   node e2e_conversation.mjs layout ORIGIN CHANNEL       where the composer, the attached HTML
//                                                         page and PDF, the message's reply
//                                                         link, a place to rest the pointer, and
//                                                         the PDF's preview and the viewer's
//                                                         close button once open lie in a
//                                                         1200x800 view of the channel, as
//                                                         "NAME X Y" lines
//   node e2e_conversation.mjs watch ORIGIN CHANNEL TEXT PNG
//                                                         Ben reads the channel, prints "watching",
//                                                         waits for a message with TEXT to arrive
//                                                         live and saves a screenshot to PNG
//
// Exits 0 on success, 1 on failure, 2 on bad usage.
import { call, centre, openBrowser, runCommand, signIn } from "./e2e_browser.mjs";

// A browser page signed in (cookie mode) as `email`, showing the channel.
async function channelPage(origin, email, channelId) {
  const { browser, page } = await openBrowser(origin, email);
  await page.goto(`${origin}/c/${encodeURIComponent(channelId)}`);
  await page.locator(".att-file").first().waitFor();
  return { browser, page };
}

const commands = {
  async prepare([origin]) {
    const ben = await signIn(origin, "ben@example.com");
    const channel = await call(origin, "POST", "/api/conversations", { kind: "channel", name: "desktop-check" }, ben);
    const messages = `/api/conversations/${channel.id}/messages`;
    await call(origin, "POST", `/api/conversations/${channel.id}/members`, { memberIds: ["m_ada"] }, ben);
    const { message } = await call(
      origin,
      "POST",
      messages,
      {
        bodyMd: "The plan and the landing page, for review.",
        attachments: [
          { url: "/api/files/file_launch_plan/launch-plan.pdf" },
          { url: "/api/files/file_landing/landing-page.html" },
        ],
      },
      ben,
    );
    await call(origin, "POST", messages, { bodyMd: "Page two of the plan has the dates.", parentId: message.id }, ben);
    process.stdout.write(`${channel.id}\n`);
  },
  async layout([origin, channelId]) {
    const { browser, page } = await channelPage(origin, "ada@example.com", channelId);
    try {
      const lines = [
        centre(await page.getByRole("textbox", { name: "Message" }).boundingBox(), "composer"),
        centre(await page.locator(".att-file", { hasText: "landing-page.html" }).boundingBox(), "html"),
        centre(await page.locator(".att-file", { hasText: "launch-plan.pdf" }).boundingBox(), "pdf"),
        centre(await page.getByRole("button", { name: "1 reply" }).boundingBox(), "thread"),
        // Somewhere for the pointer to rest that shows nothing on hover: the sidebar's team name.
        centre(await page.locator(".sb-team").boundingBox(), "rest"),
      ];
      await page.locator(".att-file", { hasText: "launch-plan.pdf" }).click();
      lines.push(
        centre(await page.locator("iframe.fv-iframe").boundingBox(), "preview"),
        centre(await page.getByRole("button", { name: "Close (Esc)" }).boundingBox(), "close"),
      );
      process.stdout.write(`${lines.join("\n")}\n`);
    } finally {
      await browser.close();
    }
  },
  async watch([origin, channelId, text, picture]) {
    const { browser, page } = await channelPage(origin, "ben@example.com", channelId);
    try {
      process.stdout.write("watching\n");
      await page.locator(".msg", { hasText: text }).waitFor();
      await page.screenshot({ path: picture });
    } finally {
      await browser.close();
    }
  },
};

await runCommand("e2e_conversation", commands, { prepare: 1, layout: 2, watch: 4 });
