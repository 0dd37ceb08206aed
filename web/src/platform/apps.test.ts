import { describe, expect, it } from "vitest";
import { appActions, canCreatePreview, htmlArtifacts, INITIAL_APP_FORM, logLines } from "./apps.ts";

describe("app previews", () => {
  it("offer only a task's HTML deliverables, in any letter case", () => {
    const reply = {
      artifacts: [
        { id: "a1", name: "page.html", contentType: "text/html; charset=utf-8" },
        { id: "a2", name: "summary.pdf", contentType: "application/pdf" },
        { id: "a3", name: "old.xhtml", contentType: "application/XHTML+xml" },
        { id: "a4", name: "broken" },
      ],
    };
    expect(htmlArtifacts(reply).map((artifact) => artifact.id)).toEqual(["a1", "a3"]);
    expect(htmlArtifacts({ artifacts: [reply.artifacts[1]] })).toEqual([]);
    expect(htmlArtifacts(undefined)).toEqual([]);
  });

  it.each([
    [{ taskId: "t", artifactId: "a", name: "App" }, true],
    [{ taskId: "t", artifactId: "", name: "App" }, false],
    [{ taskId: "t", artifactId: "a", name: "  " }, false],
    [{ taskId: "", artifactId: "a", name: "App" }, false],
  ])("%j can be created: %s", (form, ready) => expect(canCreatePreview({ ...INITIAL_APP_FORM, ...form })).toBe(ready));

  it.each([
    ["preview", false, ["request-publish"]],
    ["pending", false, ["approve", "reject"]],
    ["published", false, []],
    ["pending", true, []],
  ] as const)("an app in %s (spectator: %s) offers %j", (status, spectator, actions) =>
    expect(appActions(status, spectator)).toEqual(actions),
  );

  it("show the newest four log entries, the message after a dash when there is one", () => {
    const logs = ["e1", "e2", "e3", "e4", "e5"].map((event, index) => ({ id: event, event, message: index === 0 ? "" : `m${index}` }));
    expect(logLines(logs).map((line) => line.text)).toEqual(["e1", "e2 — m1", "e3 — m2", "e4 — m3"]);
  });
});
