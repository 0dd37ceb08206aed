import { describe, expect, it } from "vitest";
import { me } from "../state/testing/fixtures.ts";
import { guardRedirect } from "./guards.ts";

const signedIn = me();
const noWorkspace = me({ workspaceId: null });

describe("guardRedirect", () => {
  it.each([
    // signed out
    ["signed out, registration open", null, true, "/board", "/signup"],
    ["signed out, registration closed", null, false, "/board", "/login"],
    ["signed out, registration unknown", null, undefined, "/board", "/login"],
    ["signed out at the index", null, true, "/", "/signup"],
    ["signed out on sign-up, closed", null, false, "/signup", "/login"],
    ["signed out on sign-up, unknown", null, undefined, "/signup", null],
    ["signed out on sign-up, open", null, true, "/signup", null],
    ["signed out on sign-in", null, true, "/login", null],
    ["signed out on an invitation", null, false, "/invite/abc", null],
    ["signed out on a look-alike of an invitation", null, false, "/invitex", "/login"],
    ["signed out on the new-team screen", null, true, "/new-team", "/signup"],
    // signed in
    ["signed in on sign-in", signedIn, true, "/login", "/"],
    ["signed in on a screen", signedIn, false, "/settings", null],
    ["signed in on sign-up", signedIn, true, "/signup", null],
    ["signed in on an invitation", signedIn, true, "/invite/abc", null],
    // signed in without a workspace
    ["no workspace on a screen", noWorkspace, true, "/settings", "/new-team"],
    ["no workspace at the index", noWorkspace, true, "/", "/new-team"],
    ["no workspace on sign-in", noWorkspace, true, "/login", "/"],
    ["no workspace on the new-team screen", noWorkspace, true, "/new-team", null],
    ["no workspace on an invitation", noWorkspace, true, "/invite/abc", null],
    ["no workspace on sign-up", noWorkspace, true, "/signup", "/new-team"],
  ] as const)("%s: %s", (_name, user, open, path, expected) => {
    expect(guardRedirect(user, open, path)).toBe(expected);
  });
});
