// The stand-in server's bench exchange as the page reaches it: in the desktop window the server
// is the one the shell is configured with, in a browser the page's own origin.
const SHELL_GLOBAL = "__TALLOWIN_SHELL__";

async function serverOrigin() {
  const shell = globalThis[SHELL_GLOBAL];
  return shell ? (await shell.invoke("shell_config", {})).serverOrigin : location.origin;
}

export function benchServer() {
  const origin = serverOrigin();
  return {
    async plan() {
      const reply = await fetch(`${await origin}/__bench/plan`);
      if (!reply.ok) throw new Error(`the bench plan answered ${reply.status}`);
      return (await reply.json()).plan;
    },
    // Plain text keeps it a simple request: no preflight to the server.
    async post(figure) {
      const reply = await fetch(`${await origin}/__bench/figures`, {
        method: "POST",
        headers: { "content-type": "text/plain" },
        body: JSON.stringify(figure),
      });
      if (!reply.ok) throw new Error(`posting a figure answered ${reply.status}`);
    },
  };
}
