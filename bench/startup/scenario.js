// The start-up paint in the page (README.md), run by the bench build's script
// (bench/pages/page/probe.js) on the very load that a fresh start of the engine makes: the first
// frame painted with the message rows of the conversation the signed-in page opens on. Its list
// opens at the newest message, so that frame shows the newest messages.
import { paintedWhen } from "../pages/page/frames.js";

const WAIT_MS = 60_000;

export async function startupPaint({ server }) {
  const paintedAt = await paintedWhen(() => document.querySelector("[data-message-id]") !== null, "a message row", WAIT_MS);
  // The runner times the start from the spawn, so the paint goes out in wall-clock time too.
  await server.post({ kind: "startup-paint", paintedAt, timeOrigin: performance.timeOrigin });
}
