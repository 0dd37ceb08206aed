import { afterEach, describe, expect, it } from "vitest";
import { absoluteUrl, apiBase, eventsUrl, streamUrl, type AddressEnv } from "./addresses.ts";
import { withFileToken } from "./fileToken.ts";
import { serverOrigin, setServerOrigin } from "./origin.ts";

const unset = { apiBase: undefined, eventsUrl: undefined };
const httpsPage: AddressEnv = { page: { protocol: "https:", host: "h" }, settings: unset };
const httpPage: AddressEnv = { page: { protocol: "http:", host: "h:8080" }, settings: unset };

afterEach(() => {
  setServerOrigin(null);
});

describe("setServerOrigin", () => {
  it.each([
    ["http://localhost:8080", "http://localhost:8080"],
    ["http://127.0.0.1:9000/", "http://127.0.0.1:9000"],
    ["http://[::1]:3000", "http://[::1]:3000"],
    ["https://host:8443", "https://host:8443"],
    ["https://HOST/", "https://host"],
    ["https://host:443", "https://host"],
  ])("accepts %s as %s", (text, stored) => {
    expect(setServerOrigin(text)).toBe(true);
    expect(serverOrigin()).toBe(stored);
  });

  it.each([
    "http://example.com",
    "http://localhost.example.com",
    "ftp://host",
    "https://host/?",
    "https://host/#",
    "https://host/?a=1",
    "https://host/base",
    "https://host/api/",
    "https://user@host",
    "https://user:pw@host",
    "https://:pw@host",
    "host",
    "/relative",
    "",
  ])("refuses %j and keeps the previous origin", (text) => {
    setServerOrigin("https://kept");
    expect(setServerOrigin(text)).toBe(false);
    expect(serverOrigin()).toBe("https://kept");
  });

  it("clears the origin with null", () => {
    setServerOrigin("https://host");
    expect(setServerOrigin(null)).toBe(true);
    expect(serverOrigin()).toBeNull();
  });
});

describe("server addresses", () => {
  it.each([
    ["https://host:8443", "https://host:8443/api", "wss://host:8443/events", "https://host:8443/events/stream"],
    ["http://localhost:8080", "http://localhost:8080/api", "ws://localhost:8080/events", "http://localhost:8080/events/stream"],
  ])("derive from the origin %s", (origin, api, events, stream) => {
    setServerOrigin(origin);
    const env = { ...httpsPage, settings: { apiBase: "/other", eventsUrl: "wss://other/events" } };
    expect(apiBase(env)).toBe(api);
    expect(eventsUrl(env)).toBe(events);
    expect(streamUrl(env)).toBe(stream);
  });

  it.each([
    ["https", httpsPage, "wss://h/events", "https://h/events/stream"],
    ["http", httpPage, "ws://h:8080/events", "http://h:8080/events/stream"],
  ])("sit on the page's own host over %s without an origin", (_scheme, env, events, stream) => {
    expect(apiBase(env)).toBe("/api");
    expect(eventsUrl(env)).toBe(events);
    expect(streamUrl(env)).toBe(stream);
  });

  it.each([
    ["wss://live.example/events", "wss://live.example/events"],
    ["ws://127.0.0.1:4000/ev", "ws://127.0.0.1:4000/ev"],
    ["/live", "wss://h/live"],
    ["live", "wss://h/live"],
  ])("take the live-channel build setting %s without an origin", (setting, expected) => {
    expect(eventsUrl({ ...httpsPage, settings: { apiBase: undefined, eventsUrl: setting } })).toBe(expected);
  });

  it("takes the API base build setting without an origin", () => {
    expect(apiBase({ ...httpsPage, settings: { apiBase: "https://api.example/v2", eventsUrl: undefined } })).toBe("https://api.example/v2");
  });
});

describe("absoluteUrl", () => {
  it.each([
    ["/files/a.png#x", "https://host", "https://host/files/a.png"],
    ["/files/a.png#x", null, "/files/a.png"],
    ["/files/a?x=1#y", "https://host", "https://host/files/a?x=1"],
    ["files/a.png", null, "/files/a.png"],
    ["https://elsewhere.example/steal?x=1", "https://host", "https://host/steal?x=1"],
    ["https://elsewhere.example/steal", null, "/steal"],
  ])("makes %s absolute with origin %s", (path, origin, expected) => {
    setServerOrigin(origin);
    expect(absoluteUrl(path, httpsPage)).toBe(expected);
  });

  it("refuses a path that does not resolve", () => {
    expect(absoluteUrl("http://[bad", httpsPage)).toBe("");
  });

  it("resolves on the shell's own page scheme", () => {
    const shellPage = { page: { protocol: "tallowin-app:", host: "localhost" }, settings: unset };
    setServerOrigin("http://127.0.0.1:8080");
    expect(absoluteUrl("/files/a.png", shellPage)).toBe("http://127.0.0.1:8080/files/a.png");
  });
});

describe("a file address from someone else", () => {
  const server = "https://chat.tallowin.app";
  const inToken = (env: AddressEnv) => ({ mode: "token", token: "tok", absolute: (url: string) => absoluteUrl(url, env) }) as const;

  // What comes out: its origin on the page (relative addresses resolved there), or "refused" for "".
  function landing(address: string, env: AddressEnv): string {
    return address === "" ? "refused" : new URL(address, `${env.page.protocol}//${env.page.host}`).origin;
  }

  it.each([
    // Opaque paths: pasted after the origin they would extend its host or add user information.
    ["x:.evil.example/p", "refused"],
    ["x:@evil.example/p", "refused"],
    ["mailto:a@evil.example", "refused"],
    ["x:\\\\evil.example/p", "refused"],
    ["x:%2F%2Fevil.example/p", "refused"],
    ["javascript:fetch('//evil.example')", "refused"],
    ["data:text/html,<img src=//evil.example>", "refused"],
    ["blob:https://evil.example/7f0c", "refused"],
    ["http://[evil.example", "refused"],
    // Everything else keeps only its path and query, on the server.
    ["https://user:pw@evil.example/p", server],
    ["https://chat.tallowin.app@evil.example/p", server],
    ["//evil.example/p", server],
    ["\\\\evil.example/p", server],
    ["/\\evil.example/p", server],
    ["\\/evil.example/p", server],
    ["%2F%2Fevil.example/p", server],
    ["/%5Cevil.example/p", server],
    ["/%2F/evil.example/p", server],
    [" //evil.example/p ", server],
    ["\t//evil.example/p", server],
    ["/\t/evil.example/p", server],
    ["/\n/evil.example/p", server],
    ["//evil.example/p\r\n", server],
    ["https://evil.example/p", server],
    ["https://evil.example//other.example/p", server],
    ["x://evil.example/p", server],
    ["http://chat.tallowin.app/p", server],
    ["https://chat.tallowin.app:8443/p", server],
  ])("%j lands on %s with an origin", (url, expected) => {
    setServerOrigin(server);
    const address = withFileToken(url, inToken(httpsPage));
    expect(landing(address, httpsPage)).toBe(expected);
    expect(address.includes("ft=")).toBe(expected !== "refused");
  });

  it.each([
    ["https://evil.example//other.example/p", "refused"],
    ["x:.evil.example/p", "refused"],
    ["//evil.example/p", "https://h"],
    ["https://evil.example/p", "https://h"],
  ])("%j lands on %s without an origin", (url, expected) => {
    const address = withFileToken(url, inToken(httpsPage));
    expect(landing(address, httpsPage)).toBe(expected);
  });

  it.each([
    ["/api/files/f1/a.png", "https://chat.tallowin.app/api/files/f1/a.png?ft=tok"],
    ["/api/files/f1/a%20b.png?size=2#top", "https://chat.tallowin.app/api/files/f1/a%20b.png?size=2&ft=tok"],
    ["https://chat.tallowin.app/api/files/f1/a.png", "https://chat.tallowin.app/api/files/f1/a.png?ft=tok"],
  ])("keeps the server's own address %s", (url, expected) => {
    setServerOrigin(server);
    expect(withFileToken(url, inToken(httpsPage))).toBe(expected);
  });
});
