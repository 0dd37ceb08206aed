import { useEffect, useState } from "react";

export interface FetchedText {
  loading: boolean;
  text: string | null;
  /** "http_" and the status for a reply that is not a success, else the failure's message. */
  error: string | null;
}

export type FetchFile = (url: string, init: RequestInit) => Promise<Response>;

const pageFetch: FetchFile = (url, init) => globalThis.fetch(url, init);

const LOADING: FetchedText = { loading: true, text: null, error: null };

async function readText(url: string, fetchFile: FetchFile, signal: AbortSignal): Promise<string> {
  const response = await fetchFile(url, { credentials: "include", signal });
  if (!response.ok) throw new Error(`http_${response.status}`);
  return response.text();
}

/**
 * The body of a file as text, fetched again whenever the address changes; a
 * reply for an earlier address, or one arriving after the view is gone, is dropped.
 */
export function useFetchedText(url: string, fetchFile: FetchFile = pageFetch): FetchedText {
  const [state, setState] = useState<{ url: string; result: FetchedText }>({ url, result: LOADING });
  // A new address starts over during the same render, so the old text never shows under it.
  const current = state.url === url ? state.result : LOADING;
  if (state.url !== url) setState({ url, result: LOADING });

  useEffect(() => {
    const abort = new AbortController();
    readText(url, fetchFile, abort.signal).then(
      (text) => {
        if (!abort.signal.aborted) setState({ url, result: { loading: false, text, error: null } });
      },
      (error: unknown) => {
        if (abort.signal.aborted) return;
        const message = error instanceof Error ? error.message : String(error);
        setState({ url, result: { loading: false, text: null, error: message } });
      },
    );
    return () => abort.abort();
  }, [url, fetchFile]);

  return current;
}
