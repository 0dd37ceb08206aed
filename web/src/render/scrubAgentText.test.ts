import { describe, expect, it } from "vitest";
import { scrubAgentText } from "./scrubAgentText.ts";

const HASH = "0123456789abcdef".repeat(4);

describe("scrubAgentText", () => {
  it.each([
    ["", ""],
    ["saved to /workspace/out/report.md on port 8080", "saved to report.md"],
    ["see task_abcdefghijkl01 now", "see this card now"],
    [
      "ap_abcdefghijkl, goal_abcdefghijkl, art_abcdefghijkl, m_abcdefghijklmnop",
      "an approval, this goal, the attached file, an earlier message",
    ],
    [`commit ${HASH}`, "commit 01234567…"],
    [`commit ${HASH.toUpperCase()}`, `commit ${HASH.toUpperCase()}`],
    ["in /workspace", "in"],
    ["files in /tmp/", "files in"],
    ["in /tmpfiles", "in files"],
    ["read (/opt/data/in.csv)", "read (in.csv)"],
    ["read /opt/data", "read"],
    ["see `/workspace/a/b/`", "see `b`"],
    ["a/workspace/x stays", "a/workspace/x stays"],
    ["open http://localhost:3000/app?x=1 now", "open the server now"],
    ["open HTTPS://LOCALHOST now", "open the server now"],
    ["on 127.0.0.1:8080 and 0.0.0.0", "on the server and the server"],
    ["serving via PORT 5173.", "serving."],
    ["listening at port 80", "listening"],
    ["bound (:8080) and ::443", "bound and"],
    ["time 10:30 stays", "time 10:30 stays"],
    ["a  \t b , c\n\n\n\nd ( ) e", "a b, c\n\nd e"],
    ["  padded  ", "padded"],
  ])("%j becomes %j", (text, expected) => {
    expect(scrubAgentText(text)).toBe(expected);
  });
});
