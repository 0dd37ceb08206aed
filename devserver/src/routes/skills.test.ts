import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { bearer, call, jsonInit, signInWithToken, withServer } from "../testing/harness.ts";

describe("agent skills", () => {
  it("are equipped, written in versions, read and deleted", () =>
    withServer({}, async (server) => {
      const token = await signInWithToken(server);
      const send = (method: string, path: string, body?: unknown) =>
        call(
          server,
          `/api/agents/ag_scout${path}`,
          body === undefined ? { method, headers: bearer(token) } : jsonInit(method, body, bearer(token)),
        );
      assert.deepEqual((await send("POST", "/equip")).body, { skillInstalled: true, mcpRegistered: true });
      const markdown = "---\nname: notes\ndescription: >\n  Take notes\n  in threads.\n---\n# Notes\n";
      const created = await send("PUT", "/skills/notes", { markdown });
      assert.deepEqual(
        [created.status, created.body],
        [201, { name: "notes", summary: "Take notes in threads.", hasDescription: true, version: 1 }],
      );
      const replaced = await send("PUT", "/skills/notes", { markdown: "# Notes v2\n" });
      assert.deepEqual([replaced.status, (replaced.body as { version: number }).version], [200, 2]);
      assert.deepEqual((await send("GET", "/skills/notes")).body, { markdown: "# Notes v2\n", version: 2 });
      const list = (await send("GET", "/skills")).body as { skills: { name: string; hasDescription: boolean }[] };
      assert.deepEqual(
        list.skills.map((skill) => [skill.name, skill.hasDescription]),
        [
          ["quenderlyn", true],
          ["notes", false],
        ],
      );
      assert.equal((await send("PUT", "/skills/.hidden", { markdown })).status, 400);
      assert.equal((await send("DELETE", "/skills/notes")).status, 204);
      assert.equal((await send("GET", "/skills/notes")).status, 404);
    }));
});
