import { BinaryWriter, WireType } from "@bufbuild/protobuf/wire";
import { describe, expect, it } from "vitest";
import { isLiveEvent, type LiveEventMap, type LiveEventType } from "./events.ts";
import { decodeFrame, decodeTextFrame } from "./frames.ts";

const { Varint, LengthDelimited } = WireType;

type Fill = (writer: BinaryWriter) => void;

/** A frame with an optional cursor and one body, written by an independent encoder. */
function frame(body: number, fill: Fill = () => {}, cursor?: string): Uint8Array {
  const writer = new BinaryWriter();
  if (cursor !== undefined) writer.tag(1, LengthDelimited).string(cursor);
  writer.tag(body, LengthDelimited).fork();
  fill(writer);
  return writer.join().finish();
}

const str =
  (field: number, text: string): Fill =>
  (w) =>
    w.tag(field, LengthDelimited).string(text);
const num =
  (field: number, value: number | bigint): Fill =>
  (w) =>
    w.tag(field, Varint).uint64(value);
const all =
  (...fills: Fill[]): Fill =>
  (w) =>
    fills.forEach((fill) => fill(w));
const sub =
  (field: number, ...fills: Fill[]): Fill =>
  (w) => {
    w.tag(field, LengthDelimited).fork();
    all(...fills)(w);
    w.join();
  };

function decodeAs<T extends LiveEventType>(type: T, bytes: Uint8Array): LiveEventMap[T] {
  const event = decodeFrame(bytes);
  if (!isLiveEvent(event, type)) throw new Error(`decoded ${event.type}, not ${type}`);
  return event;
}

// The matcher stands where `toThrow` takes an Error, and checks the fields the codec sets.
const codecError = (kind: string, message: string) => expect.objectContaining({ name: "CodecError", kind, message }) as Error;

const T_MS = 1_718_000_123_456;
const T_ISO = "2024-06-10T06:15:23.456Z";
const EPOCH = "1970-01-01T00:00:00.000Z";

describe("binary bodies", () => {
  it.each([
    [
      "hello",
      frame(
        10,
        all(str(1, "mem_1"), str(2, "usr_1"), str(3, "c_a"), str(3, "c_b"), sub(4, num(1, 1), num(2, 1), str(3, "ws_1"), str(4, "7-2"))),
      ),
      {
        type: "hello",
        memberId: "mem_1",
        userId: "usr_1",
        subscribedConversations: ["c_a", "c_b"],
        rt: { v: 1, resume: true, workspaceId: "ws_1", cursor: "7-2" },
      },
    ],
    ["resume.ok", frame(11, all(num(1, 12), str(2, "9-0"))), { type: "resume.ok", replayed: 12, cursor: "9-0" }],
    ["resume.resync", frame(12, all(str(1, "too_old"), str(2, "9-1"))), { type: "resume.resync", reason: "too_old", cursor: "9-1" }],
    ["ping, skipping its fields", frame(13, all(str(1, "x"), num(2, 5))), { type: "ping" }],
    [
      "message.new",
      frame(
        20,
        all(
          str(1, "c_a"),
          sub(
            2,
            str(1, "m_1"),
            str(2, "c_a"),
            str(3, "mem_1"),
            str(4, "m_0"),
            str(5, "**hi** 🎉"),
            str(6, '[{"id":"f_1","name":"a.png"}]'),
            str(7, "mem_2"),
            str(7, "mem_3"),
            num(8, T_MS),
            str(9, '[{"emoji":"👍","memberId":"mem_2"}]'),
            num(10, 3),
            num(11, 41),
          ),
        ),
      ),
      {
        type: "message.new",
        conversationId: "c_a",
        message: {
          id: "m_1",
          conversationId: "c_a",
          memberId: "mem_1",
          parentId: "m_0",
          bodyMd: "**hi** 🎉",
          attachmentsJson: [{ id: "f_1", name: "a.png" }],
          mentions: ["mem_2", "mem_3"],
          ts: T_ISO,
          reactions: [{ emoji: "👍", memberId: "mem_2" }],
          replyCount: 3,
          seq: 41,
        },
      },
    ],
    [
      "message.edited",
      frame(21, all(str(1, "c_a"), str(2, "m_1"), str(3, "new text"), num(4, T_MS))),
      { type: "message.edited", conversationId: "c_a", messageId: "m_1", bodyMd: "new text", editedAt: T_ISO },
    ],
    ["message.deleted", frame(22, all(str(1, "c_a"), str(2, "m_1"))), { type: "message.deleted", conversationId: "c_a", messageId: "m_1" }],
    [
      "reaction.toggled",
      frame(23, all(str(1, "c_a"), str(2, "m_1"), str(3, "mem_2"), str(4, "👍"), num(5, 1))),
      { type: "reaction.toggled", conversationId: "c_a", messageId: "m_1", memberId: "mem_2", emoji: "👍", added: true },
    ],
    ["typing", frame(24, all(str(1, "c_a"), str(2, "mem_2"))), { type: "typing", conversationId: "c_a", memberId: "mem_2" }],
    ["presence.update", frame(25, all(str(1, "mem_2"), num(2, 4))), { type: "presence.update", memberId: "mem_2", status: "working" }],
    [
      "conversation.read",
      frame(26, all(str(1, "c_a"), str(2, "mem_1"), num(3, T_MS), num(4, 1))),
      { type: "conversation.read", conversationId: "c_a", memberId: "mem_1", lastReadAt: T_ISO, unread: true },
    ],
    [
      "agent.run.started",
      frame(27, all(str(1, "c_a"), str(2, "ag_1"), str(3, "Scribe"), str(4, "scribe"), str(5, "run_1"), str(6, "mention"))),
      {
        type: "agent.run.started",
        conversationId: "c_a",
        agentId: "ag_1",
        agentName: "Scribe",
        agentHandle: "scribe",
        runId: "run_1",
        trigger: "mention",
      },
    ],
    [
      "agent.run.finished",
      frame(28, all(str(1, "c_a"), str(2, "ag_1"), str(3, "run_1"), str(4, "ok"))),
      { type: "agent.run.finished", conversationId: "c_a", agentId: "ag_1", runId: "run_1", status: "ok" },
    ],
    [
      "a generic event",
      frame(99, all(str(1, "task.updated"), str(2, '{"type":"task.updated","taskId":"t_1","extra":[1]}'))),
      { type: "task.updated", taskId: "t_1", extra: [1] },
    ],
  ])("decodes %s", (_name, bytes, expected) => {
    expect(decodeFrame(bytes)).toStrictEqual(expected);
  });

  it.each([
    [10, { type: "hello", memberId: "", userId: "", subscribedConversations: [], rt: null }],
    [11, { type: "resume.ok", replayed: 0, cursor: "" }],
    [12, { type: "resume.resync", reason: "", cursor: null }],
    [
      20,
      {
        type: "message.new",
        conversationId: "",
        message: {
          id: "",
          conversationId: "",
          memberId: "",
          parentId: null,
          bodyMd: "",
          attachmentsJson: [],
          mentions: [],
          ts: EPOCH,
          reactions: [],
          replyCount: 0,
        },
      },
    ],
    [21, { type: "message.edited", conversationId: "", messageId: "", bodyMd: "", editedAt: EPOCH }],
    [23, { type: "reaction.toggled", conversationId: "", messageId: "", memberId: "", emoji: "", added: false }],
    [25, { type: "presence.update", memberId: "", status: null }],
    [26, { type: "conversation.read", conversationId: "", memberId: "", lastReadAt: null, unread: false }],
    [
      27,
      {
        type: "agent.run.started",
        conversationId: null,
        agentId: "",
        agentName: null,
        agentHandle: null,
        runId: "",
        trigger: "",
      },
    ],
    [28, { type: "agent.run.finished", conversationId: null, agentId: "", runId: "", status: "" }],
  ])("fills the defaults of an empty body %i", (body, expected) => {
    expect(decodeFrame(frame(body))).toStrictEqual(expected);
  });

  it("gives a hello's resume part its defaults", () => {
    expect(decodeAs("hello", frame(10, sub(4))).rt).toStrictEqual({
      v: 0,
      resume: false,
      workspaceId: "",
      cursor: null,
    });
  });

  it.each([
    [1, "online"],
    [2, "away"],
    [3, "busy"],
    [4, "working"],
    [5, "idle"],
    [6, "offline"],
    [0, null],
    [7, null],
  ])("decodes presence status %i as %s", (code, status) => {
    expect(decodeFrame(frame(25, num(2, code)))).toMatchObject({ status });
  });
});

describe("message.new", () => {
  const message = (...fills: Fill[]) => decodeAs("message.new", frame(20, sub(2, ...fills))).message;

  it("has a seq key only when the field was sent, even as 0", () => {
    expect(message()).not.toHaveProperty("seq");
    expect(message(num(11, 0))).toHaveProperty("seq", 0);
  });

  it("keeps a leading byte-order mark in the text", () => {
    expect(message(str(5, "\uFEFF# title")).bodyMd).toBe("\uFEFF# title");
  });

  it.each([
    ["", []],
    ["[]", []],
    ["null", null],
    ['{"not":"a list"}', { not: "a list" }],
  ])("uses the list text %j as %j", (text, expected) => {
    expect(message(str(6, text), str(9, text))).toMatchObject({ attachmentsJson: expected, reactions: expected });
  });

  it.each([6, 9])("refuses list field %i that does not parse", (field) => {
    expect(() => message(str(field, "["))).toThrow(codecError("bad_json", "a JSON list field does not parse"));
  });

  it("refuses a message field with the wrong wire type", () => {
    expect(() => message(str(8, "2024-06-10"))).toThrow(codecError("malformed", "field 8 has wire type 2"));
  });

  it("keeps the last text and number, collects every mention and skips unknown fields", () => {
    const fixed64: Fill = (w) => w.tag(12, WireType.Bit64).fixed64(1n);
    const fieldZero: Fill = (w) => w.uint32(5).fixed32(0); // tag 5: field 0, four bytes
    expect(
      message(
        str(1, "m_old"),
        str(7, "mem_2"),
        num(8, 5),
        str(40, "unknown"),
        num(13, 9),
        fixed64,
        fieldZero,
        str(1, "m_new"),
        str(7, "mem_3"),
        num(8, T_MS),
        str(7, "mem_2"),
      ),
    ).toMatchObject({ id: "m_new", mentions: ["mem_2", "mem_3", "mem_2"], ts: T_ISO });
  });

  it.each([
    ["a message id sent as a varint", sub(2, num(1, 5)), "field 1 has wire type 0"],
    ["mentions sent as a varint", sub(2, num(7, 5)), "field 7 has wire type 0"],
    ["a sequence number sent as text", sub(2, str(11, "41")), "field 11 has wire type 2"],
    ["the conversation sent as a varint", num(1, 5), "field 1 has wire type 0"],
    ["the message sent as a varint", num(2, 5), "field 2 has wire type 0"],
  ])("refuses %s", (_name, fill, expected) => {
    expect(() => decodeFrame(frame(20, fill))).toThrow(codecError("malformed", expected));
  });

  it("decodes every message of the body and keeps the last", () => {
    const bytes = frame(20, all(sub(2, str(1, "m_1")), str(3, "skipped"), sub(2, str(1, "m_2"))));
    expect(decodeAs("message.new", bytes).message.id).toBe("m_2");
    const badText: Fill = (w) => w.tag(5, LengthDelimited).bytes(Uint8Array.of(0xff));
    expect(() => decodeFrame(frame(20, all(sub(2, badText), sub(2, str(1, "m_2")))))).toThrow(codecError("malformed", "invalid UTF-8"));
  });
});

describe("times", () => {
  const editedAt = (ms: number | bigint) => decodeAs("message.edited", frame(21, num(4, ms)));

  it.each([
    ["a time past 2^32 ms, to the millisecond", T_MS, T_ISO],
    ["the epoch", 0, EPOCH],
    ["the last millisecond of year 9999", 253_402_300_799_999, "9999-12-31T23:59:59.999Z"],
    ["the first millisecond of year 10000", 253_402_300_800_000, null],
    ["a time before 1970 (sent as a negative int64)", -1n & 0xffffffffffffffffn, "1969-12-31T23:59:59.999Z"],
    ["the first millisecond of year 0", -62_167_219_200_000n & 0xffffffffffffffffn, "0000-01-01T00:00:00.000Z"],
    ["a time before year 0", -62_167_219_200_001n & 0xffffffffffffffffn, null],
  ])("decodes %s", (_name, ms, expected) => {
    expect(editedAt(ms).editedAt).toBe(expected);
  });

  it("tells an absent optional time from a time of 0", () => {
    expect(decodeFrame(frame(26))).toMatchObject({ lastReadAt: null });
    expect(decodeFrame(frame(26, num(3, 0)))).toMatchObject({ lastReadAt: EPOCH });
  });
});

describe("frames", () => {
  it("lets the last body in the frame win", () => {
    const bytes = new BinaryWriter()
      .tag(21, LengthDelimited)
      .fork()
      .tag(2, LengthDelimited)
      .string("m_edited")
      .join()
      .tag(20, LengthDelimited)
      .fork()
      .tag(1, LengthDelimited)
      .string("c_new")
      .join()
      .finish();
    expect(decodeFrame(bytes)).toMatchObject({ type: "message.new", conversationId: "c_new" });
    const reversed = Uint8Array.from([...frame(20, str(1, "c_new")), ...frame(21, str(2, "m_edited"))]);
    expect(decodeFrame(reversed)).toMatchObject({ type: "message.edited", messageId: "m_edited" });
  });

  it("still refuses a faulty body that a later body would replace", () => {
    const badText: Fill = (w) => w.tag(1, LengthDelimited).bytes(Uint8Array.of(0x63, 0xff));
    const bytes = Uint8Array.from([...frame(20, badText), ...frame(21)]);
    expect(() => decodeFrame(bytes)).toThrow(codecError("malformed", "invalid UTF-8"));
  });

  it("takes a non-empty field 1 as the cursor, before or after the body", () => {
    expect(decodeFrame(frame(24, str(1, "c_a"), "5-3"))._c).toBe("5-3");
    const cursorField = new BinaryWriter().tag(1, LengthDelimited).string("5-4").finish();
    const cursorLast = Uint8Array.from([...frame(24), ...cursorField]);
    expect(decodeFrame(cursorLast)._c).toBe("5-4");
    expect(decodeFrame(frame(24, undefined, ""))).not.toHaveProperty("_c");
  });

  it("skips unknown outer fields", () => {
    const bytes = Uint8Array.from([
      ...new BinaryWriter().tag(50, LengthDelimited).string("future").tag(51, Varint).uint32(1).finish(),
      ...frame(24, str(2, "mem_1")),
    ]);
    expect(decodeFrame(bytes)).toStrictEqual({ type: "typing", conversationId: "", memberId: "mem_1" });
  });

  it("accepts an ArrayBuffer", () => {
    const bytes = frame(22, str(2, "m_1"), "1-1");
    const buffer = new ArrayBuffer(bytes.length);
    new Uint8Array(buffer).set(bytes);
    expect(decodeFrame(buffer)).toMatchObject({ type: "message.deleted", messageId: "m_1", _c: "1-1" });
  });

  it.each([
    ["no fields at all", new Uint8Array()],
    ["only a cursor", new BinaryWriter().tag(1, LengthDelimited).string("5-3").finish()],
    ["only unknown fields", new BinaryWriter().tag(50, Varint).uint32(1).finish()],
  ])("refuses a frame with %s", (_name, bytes) => {
    expect(() => decodeFrame(bytes)).toThrow(codecError("empty", "frame has no known body"));
  });

  it.each([
    ["a cursor sent as a varint", new BinaryWriter().tag(1, Varint).uint32(5).finish(), "field 1 has wire type 0"],
    ["a body sent as a varint", new BinaryWriter().tag(20, Varint).uint32(5).finish(), "field 20 has wire type 0"],
    ["a body longer than the frame", Uint8Array.of(0xa2, 0x01, 0x05, 0x0a), "length out of range"],
    ["a frame cut inside a tag", Uint8Array.of(0xa2), "truncated varint"],
  ])("refuses %s", (_name, bytes, message) => {
    expect(() => decodeFrame(bytes)).toThrow(codecError("malformed", message));
  });
});

describe("generic body", () => {
  const generic = (json: string, cursor?: string) => frame(99, str(2, json), cursor);

  it("lets field 1 of the frame replace the event's own cursor, which stays otherwise", () => {
    expect(decodeFrame(generic('{"type":"goal.deleted","_c":"1-1"}', "2-2"))._c).toBe("2-2");
    expect(decodeFrame(generic('{"type":"goal.deleted","_c":"1-1"}'))._c).toBe("1-1");
  });

  it.each([
    ["text that is not JSON", "{type:", "generic event carries invalid JSON"],
    ["no event text", undefined, "generic event carries invalid JSON"],
    ["JSON after a byte-order mark", '\uFEFF{"type":"ping"}', "generic event carries invalid JSON"],
    ["null", "null", "generic event is not an object"],
    ["a list", '[{"type":"ping"}]', "generic event is not an object"],
    ["a number", "3", "generic event is not an object"],
    ["a text", '"ping"', "generic event is not an object"],
  ])("refuses %s", (_name, json, message) => {
    const bytes = json === undefined ? frame(99) : generic(json);
    expect(() => decodeFrame(bytes)).toThrow(codecError("bad_json", message));
  });
});

describe("decodeTextFrame", () => {
  it("uses the JSON object as the event, keys and cursor included", () => {
    const text = '{"type":"notification.read","notificationId":null,"_c":"3-1","extra":true}';
    expect(decodeTextFrame(text)).toStrictEqual({
      type: "notification.read",
      notificationId: null,
      _c: "3-1",
      extra: true,
    });
  });

  it.each([
    ["not JSON", "{type"],
    ["JSON after a byte-order mark", '\uFEFF{"type":"ping"}'],
  ])("throws the parser's error for %s", (_name, text) => {
    expect(() => decodeTextFrame(text)).toThrow(SyntaxError);
  });

  it.each(["null", "[]", "3", '"ping"'])("refuses %s, which is no event", (text) => {
    expect(() => decodeTextFrame(text)).toThrow(codecError("bad_json", "text frame is not an object"));
  });
});
