import { describe, expect, it } from "vitest";
import { addProviderParam, addReturnParam } from "./approvalAddress.ts";
import { loginMode } from "./loginMode.ts";
import { ApiError } from "../api/index.ts";

describe("approval address parameters", () => {
  it.each([
    ["no provider leaves the address as it is", "https://a.example/d?x=1", undefined, "https://a.example/d?x=1"],
    ["a provider is added", "https://a.example/d", "github", "https://a.example/d?provider=github"],
    ["an existing provider is replaced", "https://a.example/d?provider=google", "github", "https://a.example/d?provider=github"],
  ] as const)("%s", (_name, url, provider, expected) => {
    expect(addProviderParam(url, provider)).toBe(expected);
  });

  it("the return parameter names the desktop application", () => {
    expect(addReturnParam("https://a.example/d?provider=google")).toBe("https://a.example/d?provider=google&return=tallowin");
  });
});

describe("loginMode", () => {
  it.each([
    ["the account service", { data: { mode: "vorsanta" }, isPending: false, error: null }, "vorsanta"],
    ["local with device login", { data: { mode: "local", vorsantaLogin: true }, isPending: false, error: null }, "local+vorsanta"],
    ["local", { data: { mode: "local" }, isPending: false, error: null }, "local"],
    ["pending", { data: undefined, isPending: true, error: null }, "pending"],
    ["a 404", { data: undefined, isPending: false, error: new ApiError(404, {}) }, "local"],
    ["another failure", { data: undefined, isPending: false, error: new ApiError(500, {}) }, "unreachable"],
    ["a network failure", { data: undefined, isPending: false, error: new TypeError("failed to fetch") }, "unreachable"],
  ] as const)("%s", (_name, state, mode) => {
    expect(loginMode(state)).toBe(mode);
  });
});
