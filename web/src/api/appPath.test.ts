import { describe, expect, it } from "vitest";
import { appPath } from "./appPath.ts";

describe("appPath", () => {
  it.each([
    { link: "/c/c_general", path: "/c/c_general" },
    { link: "/board?task=t_1#c2", path: "/board?task=t_1#c2" },
    { link: "/", path: "/" },
    { link: "https://evil.example/c/1", path: null },
    { link: "//evil.example", path: null },
    { link: "/\\evil.example", path: null },
    { link: "/c/1\\x", path: null },
    { link: "javascript:alert(1)", path: null },
    { link: "/c/1\n/x", path: null },
    { link: "/c/1\t", path: null },
    { link: "/c/1\u007f", path: null },
    { link: "/c/1\u0000", path: null },
    { link: "/c/my channel", path: null },
    { link: " /c/c_general", path: null },
    { link: "/c/c_general ", path: null },
    { link: "/c/c_general\u00a0", path: null },
    { link: "c/c_general", path: null },
    { link: "", path: null },
    { link: null, path: null },
    { link: 42, path: null },
  ])("follows $link only as an in-app path", ({ link, path }) => {
    expect(appPath(link)).toBe(path);
  });
});
