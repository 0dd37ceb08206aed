import { imageCardLimits } from "./imageCards.ts";

export type ProxiedImage = { ok: true; data: Blob } | { ok: false; error: string };

export interface ProxyAccess {
  base: string;
  token: string | null;
}

/** encodeURIComponent leaves ! ' ( ) * as they are; these are reserved too. */
function encodeEveryReserved(text: string): string {
  return encodeURIComponent(text).replace(/[!'()*]/g, (char) => `%${char.charCodeAt(0).toString(16).toUpperCase()}`);
}

/** The chat server's proxy address for a card picture. */
export function imageProxyUrl(base: string, address: string): string {
  return `${base.replace(/\/+$/, "")}${imageCardLimits.proxyPath}?url=${encodeEveryReserved(address)}`;
}

function contentTypeOf(response: Response): string {
  return (response.headers.get("content-type") ?? "").split(";")[0]?.trim().toLowerCase() ?? "";
}

/** The picture behind a card address, fetched through the proxy with the bearer token. */
export async function fetchProxiedImage(address: string, access: ProxyAccess, fetcher: typeof fetch = fetch): Promise<ProxiedImage> {
  const headers: Record<string, string> = access.token ? { authorization: `Bearer ${access.token}` } : {};
  let response: Response;
  try {
    response = await fetcher(imageProxyUrl(access.base, address), {
      headers,
      credentials: "omit",
      referrerPolicy: "no-referrer",
    });
  } catch (error) {
    return { ok: false, error: error instanceof Error ? error.message : String(error) };
  }
  if (!response.ok) return { ok: false, error: `image proxy ${response.status}` };
  if (!(imageCardLimits.proxyContentTypes as readonly string[]).includes(contentTypeOf(response))) {
    return { ok: false, error: "not an image" };
  }
  return { ok: true, data: await response.blob() };
}
