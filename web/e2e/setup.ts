// Every case: on failure, print what the pages and the stand-in servers did during it.
import { beforeEach } from "vitest";
import { caseEvidence, markCase } from "./evidence.ts";

beforeEach(({ task, onTestFailed }) => {
  const mark = markCase();
  onTestFailed(async () => {
    console.error(await caseEvidence(task.name, mark));
  });
});
