// @vitest-environment node
import { afterAll, afterEach, beforeAll, describe, expect, it, onTestFinished, vi } from "vitest";
import { setServerOrigin, setTokenStore, type TokenStore } from "../api/index.ts";
import { busAddress, pageAddressSources } from "./busAddress.ts";
import { defaultBusDeps, type BusDeps } from "./busDeps.ts";
import type { BusEvent } from "./busEvents.ts";
import { EventBus } from "./eventBus.ts";
import { followSession } from "./followSession.ts";
import { isLiveEvent } from "./events.ts";
import { WATCHDOG_MS } from "./liveTiming.ts";
import {
  postMessage,
  signIn,
  standInAvailable,
  startStandIn,
  testControl,
  type NodeWebSocket,
  type StandIn,
} from "./testing/standInServer.ts";

const SKIP_NOTE = "devserver/dist is missing: build it with `cd devserver && npm run build` to run these tests";
if (!standInAvailable) console.warn(`live channel against the stand-in server skipped: ${SKIP_NOTE}`);

const CHANNEL = "c_general";
const SHORT_WATCHDOG_MS = 300;
// How long a wait for what the bus heard may take on a loaded machine; it ends as soon as it holds.
const LIVE = { timeout: 20_000 };

function memoryTokenStore(token: string): TokenStore {
  let stored: string | null = token;
  return {
    get: () => stored,
    set: (next) => (stored = next),
    clear: () => (stored = null),
  };
}

/** A bus in token mode on real sockets, with what its listeners heard and the sockets it made. */
function liveBus(WebSocket: NodeWebSocket, overrides: Partial<BusDeps> = {}) {
  const sockets: InstanceType<NodeWebSocket>[] = [];
  const urls: string[] = [];
  let gate: Promise<void> = Promise.resolve();
  const bus = new EventBus({
    ...defaultBusDeps,
    url: async (kind) => {
      await gate;
      return busAddress(kind, { ...pageAddressSources, sessionMode: () => "token" });
    },
    createSocket: (url, protocols) => {
      const socket = new WebSocket(url, protocols);
      socket.binaryType = "arraybuffer";
      sockets.push(socket);
      urls.push(url);
      return socket;
    },
    onOnline: () => () => {},
    ...overrides,
  });
  const events: BusEvent[] = [];
  bus.on((event) => events.push(event));
  return {
    bus,
    sockets,
    urls,
    events,
    count: (type: string) => events.filter((event) => event.type === type).length,
    messageIds: () => events.flatMap((event) => (isLiveEvent(event, "message.new") ? [event.message.id] : [])),
    /** Holds every connect attempt until the returned release is called. */
    holdConnects: () => {
      let release = (): void => {};
      gate = new Promise((resolve) => (release = resolve));
      return release;
    },
  };
}

const SUITE = `the live channel against the stand-in server${standInAvailable ? "" : ` (skipped: ${SKIP_NOTE})`}`;

describe.skipIf(!standInAvailable)(SUITE, () => {
  let standIn: StandIn;
  let benToken: string;
  const buses: EventBus[] = [];

  beforeAll(async () => {
    standIn = await startStandIn();
    expect(setServerOrigin(standIn.server.origin)).toBe(true);
    benToken = await signIn(standIn.server, "ben@example.com");
    // Loading and seeding the whole server can take a while on a busy machine.
  }, 60_000);

  afterEach(async () => {
    for (const bus of buses.splice(0)) bus.disconnect();
    await testControl(standIn.server, "silence", { silent: false });
  });

  afterAll(async () => {
    setServerOrigin(null);
    // eslint-disable-next-line @typescript-eslint/no-unnecessary-condition -- unset when the setup failed
    await standIn?.server.close();
  });

  async function connectedAda(overrides: Partial<BusDeps> = {}) {
    const adaToken = await signIn(standIn.server, "ada@example.com");
    setTokenStore(memoryTokenStore(adaToken));
    const live = liveBus(standIn.WebSocket, overrides);
    buses.push(live.bus);
    live.bus.send({ type: "subscribe", conversationId: CHANNEL });
    live.bus.connect();
    await vi.waitFor(() => expect(live.count("hello")).toBe(1), LIVE);
    return { ...live, adaToken };
  }

  const post = (text: string) => postMessage(standIn.server, benToken, CHANNEL, text);

  it("replays what was missed while disconnected, each message exactly once", async () => {
    const live = await connectedAda();
    const posted = [await post("before the outage")];
    await vi.waitFor(() => expect(live.messageIds()).toEqual(posted), LIVE);

    const release = live.holdConnects();
    await testControl(standIn.server, "drop-sockets");
    for (let n = 1; n <= 5; n += 1) posted.push(await post(`missed ${n}`));
    release();

    await vi.waitFor(() => expect(live.count("bus.resumed")).toBe(1), LIVE);
    posted.push(await post("after the outage"));
    await vi.waitFor(() => expect(live.messageIds()).toHaveLength(posted.length), LIVE);
    expect(live.messageIds()).toEqual(posted);
    expect(live.events).toContainEqual({ type: "bus.resumed", replayed: 5 });
    expect(live.count("bus.resynced")).toBe(0);
    expect(live.urls[1]).toMatch(/\?ticket=[^&]+&cursor=\d+-\d+$/);
  });

  it("stops reconnecting when the server ends the session with 4401", async () => {
    const live = await connectedAda();
    await testControl(standIn.server, "close-session", { token: live.adaToken });
    await vi.waitFor(() => expect(live.count("bus.unauthorized")).toBe(1), LIVE);
    // Longer than any first back-off wait: a reconnect would have shown by now.
    await new Promise((resolve) => setTimeout(resolve, 1_000));
    expect(live.sockets).toHaveLength(1);
    expect(live.count("bus.unauthorized")).toBe(1);
  });

  it("reconnects after a 4401 once the refetched user turns out the same member and workspace", async () => {
    const live = await connectedAda({ random: () => 0 });
    const ids = { memberId: "m_ada", workspaceId: "ws_demo" };
    followSession(live.bus, ids);
    await testControl(standIn.server, "close-session", { token: live.adaToken });
    await vi.waitFor(() => expect(live.count("bus.unauthorized")).toBe(1), LIVE);
    // The page refetches the user: with a fresh session it is the same member of the same workspace.
    setTokenStore(memoryTokenStore(await signIn(standIn.server, "ada@example.com")));
    followSession(live.bus, { ...ids });
    await vi.waitFor(() => expect(live.count("hello")).toBe(2), LIVE);
    expect(live.sockets).toHaveLength(2);
    const posted = await post("after the new session");
    await vi.waitFor(() => expect(live.messageIds()).toEqual([posted]), LIVE);
  });

  it("notices a silent server within the watchdog and catches up once it speaks again", async () => {
    const live = await connectedAda({
      setTimer: (callback, ms) => setTimeout(callback, ms === WATCHDOG_MS ? SHORT_WATCHDOG_MS : ms),
    });
    await testControl(standIn.server, "silence", { silent: true });
    const missed = await post("while silent");
    await vi.waitFor(() => expect(live.sockets.length).toBeGreaterThan(1), LIVE);
    expect(live.sockets[0]?.readyState).not.toBe(1);
    await testControl(standIn.server, "silence", { silent: false });
    await vi.waitFor(() => expect(live.messageIds()).toEqual([missed]), LIVE);
    expect(live.count("bus.unauthorized")).toBe(0);
  });

  it("loses and repeats nothing over 200 forced disconnects while messages flow", async () => {
    const live = await connectedAda({ random: () => 0 });
    const posted: string[] = [];
    let flowing = true;
    // A test that fails or times out must not go on posting into the next test's channel.
    onTestFinished(() => {
      flowing = false;
    });
    const sender = (async () => {
      // eslint-disable-next-line @typescript-eslint/no-unnecessary-condition -- the test clears it once the drops are done
      for (let n = 0; flowing; n += 1) posted.push(await post(`soak ${n}`));
    })();
    for (let drop = 1; drop <= 200; drop += 1) {
      await vi.waitFor(() => expect(live.count("hello")).toBe(drop), { ...LIVE, interval: 2 });
      await testControl(standIn.server, "drop-sockets");
    }
    flowing = false;
    await sender;
    await vi.waitFor(() => expect(live.messageIds().length).toBeGreaterThanOrEqual(posted.length), LIVE);
    expect(live.messageIds()).toEqual(posted);
    expect(posted.length).toBeGreaterThan(50);
    expect(live.sockets.length).toBeGreaterThan(200);
  }, 180_000);
});
