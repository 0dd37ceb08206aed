type Listener = () => void;

const listeners = new Set<Listener>();

/** Calls `listener` each time a request refused with 401 has cleared the stored session; returns its remover. */
export function onSessionCleared(listener: Listener): () => void {
  listeners.add(listener);
  return () => void listeners.delete(listener);
}

/** Tells every listener that the server refused the stored session and it was cleared. */
export function notifySessionCleared(): void {
  for (const listener of [...listeners]) listener();
}
