import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { decodeTestFrame, sub, text, texts, varint } from "../testing/harness.ts";
import { encodeBinaryFrame, encodeTextFrame } from "./frames.ts";

const message = {
  id: "msg_1",
  conversationId: "c_general",
  memberId: "m_ada",
  parentId: null,
  bodyMd: "hello @ben",
  attachmentsJson: [{ key: "f1", name: "a.txt", size: 3, contentType: "text/plain", url: "/api/files/f1/a.txt" }],
  mentions: ["m_ben", "m_chen"],
  ts: "2030-05-06T07:08:09.123Z",
  reactions: [],
  replyCount: 2,
  seq: 7,
};

describe("binary frames", () => {
  it("writes the cursor in field 1 and the body in the field that names the type, byte for byte", () => {
    const frame = encodeBinaryFrame({ type: "typing", conversationId: "c1", memberId: "m1" }, "5-3");
    const expected = [0x0a, 3, 0x35, 0x2d, 0x33, 0xc2, 0x01, 8, 0x0a, 2, 0x63, 0x31, 0x12, 2, 0x6d, 0x31];
    assert.deepEqual([...frame], expected);
  });

  it("carries a new message in body 20 with every field of the message table", () => {
    const frame = decodeTestFrame(encodeBinaryFrame({ type: "message.new", conversationId: "c_general", message }, "9-4"));
    assert.equal(frame.cursor, "9-4");
    assert.equal(frame.bodyNo, 20);
    assert.equal(text(frame.body, 1), "c_general");
    const fields = sub(frame.body, 2);
    assert.equal(text(fields, 1), "msg_1");
    assert.equal(text(fields, 2), "c_general");
    assert.equal(text(fields, 3), "m_ada");
    assert.equal(fields.has(4), false, "a root message sends no parentId");
    assert.equal(text(fields, 5), "hello @ben");
    assert.deepEqual(JSON.parse(text(fields, 6) ?? ""), message.attachmentsJson);
    assert.deepEqual(texts(fields, 7), ["m_ben", "m_chen"]);
    assert.equal(varint(fields, 8), Date.parse(message.ts));
    assert.equal(fields.has(9), false, "an empty reaction list is left out");
    assert.equal(varint(fields, 10), 2);
    assert.equal(varint(fields, 11), 7);
  });

  it("sends a seq of 0 (its presence is meaningful) and leaves out a missing one", () => {
    const withZero = sub(
      decodeTestFrame(encodeBinaryFrame({ type: "message.new", conversationId: "c", message: { ...message, seq: 0 } })).body,
      2,
    );
    assert.deepEqual(withZero.get(11), [0]);
    const { seq: _seq, ...unsequenced } = message;
    const without = sub(decodeTestFrame(encodeBinaryFrame({ type: "message.new", conversationId: "c", message: unsequenced })).body, 2);
    assert.equal(without.has(11), false);
  });

  it("maps presence names to their numbers and a null status to no field", () => {
    const busy = decodeTestFrame(encodeBinaryFrame({ type: "presence.update", memberId: "m", status: "busy" }));
    assert.equal(busy.bodyNo, 25);
    assert.equal(varint(busy.body, 2), 3);
    const unknown = decodeTestFrame(encodeBinaryFrame({ type: "presence.update", memberId: "m", status: null }));
    assert.equal(unknown.body.has(2), false);
  });

  it("encodes hello with its nested resume info and an empty ping body", () => {
    const hello = decodeTestFrame(
      encodeBinaryFrame({
        type: "hello",
        memberId: "m_ada",
        userId: "u_ada",
        subscribedConversations: ["c1", "c2"],
        rt: { v: 1, resume: true, workspaceId: "ws", cursor: "1-0" },
      }),
    );
    assert.equal(hello.bodyNo, 10);
    assert.deepEqual(texts(hello.body, 3), ["c1", "c2"]);
    const rt = sub(hello.body, 4);
    assert.deepEqual([varint(rt, 1), varint(rt, 2), text(rt, 3), text(rt, 4)], [1, 1, "ws", "1-0"]);
    assert.deepEqual([...encodeBinaryFrame({ type: "ping" })], [0x6a, 0]);
  });

  const generic: [string, Record<string, unknown> & { type: string }][] = [
    ["a type without a compact body", { type: "task.new", task: { id: "t1" } }],
    ["a key the compact body lacks", { type: "agent.run.finished", agentId: "a", runId: "r", status: "failed", errors: ["x"] }],
    [
      "a message key the compact body lacks",
      { type: "message.new", conversationId: "c", message: { ...message, deletedAt: "2030-01-01T00:00:00.000Z" } },
    ],
    [
      "a null where the compact body has none",
      { type: "message.edited", conversationId: "c", messageId: "m", bodyMd: "x", editedAt: null },
    ],
    [
      "an empty optional text (it would decode as null)",
      { type: "agent.run.started", conversationId: "", agentId: "a", runId: "r", trigger: "t" },
    ],
    [
      "a time the client would not read back as the same text",
      { type: "message.edited", conversationId: "c", messageId: "m", bodyMd: "x", editedAt: "2030-01-01T00:00:00Z" },
    ],
    ["a status that is not one of the six", { type: "presence.update", memberId: "m", status: "asleep" }],
  ];
  for (const [name, event] of generic) {
    it(`falls back to the generic JSON body for ${name}`, () => {
      const frame = decodeTestFrame(encodeBinaryFrame(event, "3-1"));
      assert.equal(frame.bodyNo, 99);
      assert.equal(text(frame.body, 1), event.type);
      assert.deepEqual(JSON.parse(text(frame.body, 2) ?? ""), event);
      assert.equal(frame.cursor, "3-1");
    });
  }

  it("reads back a time beyond 32 bits exactly and keeps optional times optional", () => {
    const read = decodeTestFrame(
      encodeBinaryFrame({
        type: "conversation.read",
        conversationId: "c",
        memberId: "m",
        lastReadAt: null,
        unread: true,
      }),
    );
    assert.equal(read.body.has(3), false);
    assert.equal(varint(read.body, 4), 1);
    const edited = decodeTestFrame(
      encodeBinaryFrame({
        type: "message.edited",
        conversationId: "c",
        messageId: "m",
        bodyMd: "x",
        editedAt: "9999-12-31T23:59:59.999Z",
      }),
    );
    assert.equal(varint(edited.body, 4), Date.parse("9999-12-31T23:59:59.999Z"));
  });
});

describe("text frames", () => {
  it("are the event as JSON with the cursor in _c", () => {
    assert.deepEqual(JSON.parse(encodeTextFrame({ type: "typing", conversationId: "c", memberId: "m" }, "2-9")), {
      type: "typing",
      conversationId: "c",
      memberId: "m",
      _c: "2-9",
    });
  });
});
