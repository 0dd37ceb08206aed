import { api, sessionMode, type Api, type SessionMode } from "../api/index.ts";
import type { DeviceLoginPoll, DeviceLoginStart } from "./deviceLogin.ts";

type Post = Api["post"];

/** Asks the chat server for a device code. */
export function startDeviceLogin(post: Post = api.post): Promise<DeviceLoginStart> {
  return post<DeviceLoginStart>("/auth/device/start");
}

/** One poll; the proof goes along only when there is one, and the session mode always. */
export function pollDeviceLogin(
  deviceCode: string,
  proof: string | undefined,
  post: Post = api.post,
  mode: SessionMode = sessionMode(),
): Promise<DeviceLoginPoll> {
  const body = proof === undefined ? { deviceCode, session: mode } : { deviceCode, proof, session: mode };
  return post<DeviceLoginPoll>("/auth/device/poll", body);
}
