import { describe, expect, it } from "vitest";
import { labelsAfter, labelsUndone, type LabelChange } from "./taskLabels.ts";

describe("labelsAfter", () => {
  it.each<[string[], LabelChange, string[]]>([
    [["docs"], { add: "beta" }, ["docs", "beta"]],
    [["docs", "beta"], { add: "docs" }, ["docs", "beta"]],
    [[], { add: "beta" }, ["beta"]],
    [["docs", "beta", "ops"], { remove: "beta" }, ["docs", "ops"]],
    [["docs"], { remove: "beta" }, ["docs"]],
  ])("%j with %j is %j", (labels, change, after) => {
    expect(labelsAfter(labels, change)).toEqual(after);
  });
});

describe("labelsUndone", () => {
  it.each<[string, string[], LabelChange, string[], string[]]>([
    ["takes an added label out", ["docs", "beta"], { add: "beta" }, ["docs"], ["docs"]],
    ["leaves a label that was there before the add", ["docs"], { add: "docs" }, ["docs"], ["docs"]],
    ["puts a removed label back in its place", ["docs", "ops"], { remove: "beta" }, ["docs", "beta", "ops"], ["docs", "beta", "ops"]],
    ["puts it back among what changed since", ["ops", "new"], { remove: "docs" }, ["docs", "ops"], ["docs", "ops", "new"]],
    ["adds nothing that was not there", ["docs"], { remove: "beta" }, ["docs"], ["docs"]],
  ])("%s", (_name, labels, change, before, undone) => {
    expect(labelsUndone(labels, change, before)).toEqual(undone);
  });
});
