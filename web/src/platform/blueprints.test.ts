import { describe, expect, it } from "vitest";
import { blueprintSizes, canExportBlueprint, instantiatedText } from "./blueprints.ts";

describe("blueprints", () => {
  it.each([
    [{ agents: [1, 2], skills: [1], channels: [], workflows: [1, 2, 3] }, ["2 agents", "1 skills", "0 channels", "3 workflows"]],
    [{ agents: "many" }, ["0 agents", "0 skills", "0 channels", "0 workflows"]],
    [null, ["0 agents", "0 skills", "0 channels", "0 workflows"]],
  ])("size %j as %j", (definition, sizes) => expect(blueprintSizes(definition)).toEqual(sizes));

  it.each([
    ["Launch team", true],
    ["   ", false],
    ["", false],
  ])("a blueprint named %j can be exported: %s", (name, ready) => expect(canExportBlueprint(name)).toBe(ready));

  it("report what an instantiation created", () => {
    expect(instantiatedText({ agents: 2, channels: 1, workflows: 0 })).toBe("Created 2 agents, 1 channels, and 0 workflows.");
  });
});
