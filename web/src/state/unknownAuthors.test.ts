import { describe, expect, it } from "vitest";
import { unknownAuthorIds } from "./unknownAuthors.ts";

describe("unknownAuthorIds", () => {
  const messages = ["m_ada", "m_new", "m_ben", "m_new", "m_other"].map((memberId) => ({ memberId }));

  it.each([
    ["none while the directory is empty", {}, []],
    ["the unknown authors once each, in order of first appearance", { m_ada: {}, m_ben: {} }, ["m_new", "m_other"]],
    ["none when the directory knows everyone", { m_ada: {}, m_ben: {}, m_new: {}, m_other: {} }, []],
  ])("%s", (_name, directory, expected) => {
    expect(unknownAuthorIds(messages, directory)).toEqual(expected);
  });

  it("does not take inherited object keys for members", () => {
    expect(unknownAuthorIds([{ memberId: "constructor" }], { m_ada: {} })).toEqual(["constructor"]);
  });
});
