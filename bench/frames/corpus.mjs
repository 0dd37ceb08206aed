// Builds realistic "message.new" frames with an encoder independent of the
// decoders under test. Seeded, so every run decodes the same bytes.
import { BinaryWriter } from "@bufbuild/protobuf/wire";

function seededRandom(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const CROCKFORD = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

const BODIES = [
  "ok",
  "Thanks!",
  "Sounds good, I'll push the fix to the release branch after lunch.",
  "Can someone review **#482**? It only touches the reconnect back-off.",
  "Deploy finished. Dashboards look normal; p95 latency is back under 120 ms.",
  "I think we should keep the old endpoint for one more release so the desktop app can migrate.\n\n- keep `/v1/events`\n- add `/events` with resume\n- drop v1 in 0.3",
  "Meeting moved to 3pm, same room. Agenda: roadmap, hiring, the on-call rotation.",
  "```ts\nconst cursor = tracker.beginConnect();\n```\nthis is what the client sends on reconnect",
  "회의는 내일 오후 3시로 옮겼어요. 자료는 공유 폴더에 올려둘게요.",
  "확인했습니다! 배포는 금요일 전에 끝낼게요 🙂",
  "Nice work 🎉🎉 the crash rate dropped to 0.02%",
  "@here the staging database will be read-only from 18:00 to 18:30 UTC for the migration.",
  "Could you share the design doc link again? I lost it in the thread.",
  "LGTM 👍",
  "Je pense que c'est réglé, mais je préfère vérifier demain matin.",
];

const EMOJI = ["👍", "🎉", "❤️", "😂", "👀", "✅"];

export function buildCorpus(count, seed = 7) {
  const random = seededRandom(seed);
  const pick = (list) => list[Math.floor(random() * list.length)];
  const id = (prefix) => {
    let text = prefix;
    for (let i = 0; i < 26; i++) text += CROCKFORD[Math.floor(random() * 32)];
    return text;
  };
  const conversations = Array.from({ length: 40 }, () => id("c_"));
  const members = Array.from({ length: 60 }, () => id("mem_"));
  const recent = [];
  const frames = [];
  let ts = 1718000000000;
  let bytes = 0;
  for (let i = 0; i < count; i++) {
    ts += 1 + Math.floor(random() * 5000);
    const messageId = id("m_");
    const conversationId = pick(conversations);
    const message = new BinaryWriter()
      .tag(1, 2).string(messageId)
      .tag(2, 2).string(conversationId)
      .tag(3, 2).string(pick(members));
    if (recent.length > 0 && random() < 0.15) message.tag(4, 2).string(pick(recent));
    message.tag(5, 2).string(pick(BODIES));
    const roll = random();
    if (roll < 0.1) {
      const file = { id: id("f_"), name: "screenshot-2024-06-10.png", mime: "image/png", size: 48213 + i, path: `/files/${i}` };
      message.tag(6, 2).string(JSON.stringify([file]));
    } else if (roll < 0.15) message.tag(6, 2).string("[]");
    for (let m = Math.floor(random() * 3) - 1; m > 0; m--) message.tag(7, 2).string(pick(members));
    message.tag(8, 0).uint64(ts);
    if (random() < 0.2) {
      const reactions = Array.from({ length: 1 + Math.floor(random() * 3) }, () => ({ emoji: pick(EMOJI), memberId: pick(members) }));
      message.tag(9, 2).string(JSON.stringify(reactions));
    }
    if (random() < 0.1) message.tag(10, 0).uint32(1 + Math.floor(random() * 12));
    message.tag(11, 0).uint64(i + 1);
    recent.push(messageId);
    if (recent.length > 20) recent.shift();

    const body = new BinaryWriter().tag(1, 2).string(conversationId).tag(2, 2).bytes(message.finish());
    const frame = new BinaryWriter()
      .tag(1, 2).string(`${ts}-${i % 4}`)
      .tag(20, 2).bytes(body.finish())
      .finish();
    frames.push(frame);
    bytes += frame.length;
  }
  return { frames, bytes };
}
