import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { bearer, call, jsonInit, signInWithToken, withServer } from "../testing/harness.ts";

interface Entry {
  source: string;
  messageId?: string;
  key: string;
  exists: boolean;
  author?: { handle: string };
}

describe("the file library", () => {
  it("lists attached files and lets only their author or an admin delete them", () =>
    withServer({}, async (server) => {
      const ada = await signInWithToken(server, "ada@example.com");
      const ben = await signInWithToken(server, "ben@example.com");
      const list = async (token: string) =>
        ((await call(server, "/api/files", { headers: bearer(token) })).body as { files: Entry[] }).files;
      const files = await list(ben);
      assert.ok(files.length > 0);
      // Ben is a member and Ada an admin of the demo team.
      const file = files.find((entry) => entry.author?.handle !== "ben")!;
      assert.equal(file.exists, true);
      const body = { key: file.key, source: file.source, id: file.messageId };
      const refused = await call(server, "/api/files/delete", jsonInit("POST", body, bearer(ben)));
      assert.deepEqual([refused.status, refused.body], [403, { error: "forbidden" }]);
      const deleted = await call(server, "/api/files/delete", jsonInit("POST", body, bearer(ada)));
      assert.equal(deleted.status, 204);
      assert.equal(
        (await list(ben)).some((entry) => entry.key === file.key),
        false,
      );
      assert.equal((await call(server, "/api/files/delete", jsonInit("POST", body, bearer(ada)))).status, 404);
    }));
});
