import { describe, expect, it } from "vitest";
import { me } from "../state/testing/fixtures.ts";
import { currentWorkspace, workspaceChipTitle, workspaceInitial } from "./workspaceChip.ts";

describe("workspace chips", () => {
  it.each([
    { name: "  demo team", initial: "D" },
    { name: "한글 팀", initial: "한" },
    { name: "   ", initial: "?" },
    { name: null, initial: "?" },
    { name: "😀 fun", initial: "😀" },
  ])("$name shows $initial", ({ name, initial }) => {
    expect(workspaceInitial(name)).toBe(initial);
  });

  it("titles a chip with the workspace's handle, else the user's", () => {
    const user = me({ user: { id: "u", handle: "ada" } });
    expect(workspaceChipTitle({ id: "w", name: "Demo", role: "admin", handle: "demo" }, user)).toBe("Demo (@demo)");
    expect(workspaceChipTitle({ id: "w", name: "Demo", role: "admin" }, user)).toBe("Demo (@ada)");
  });

  it("finds the current workspace among the user's", () => {
    expect(currentWorkspace(me())?.name).toBe("Team");
    expect(currentWorkspace(me({ workspaceId: null }))).toBeUndefined();
    expect(currentWorkspace(null)).toBeUndefined();
  });
});
