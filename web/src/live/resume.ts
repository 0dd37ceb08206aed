import { compareCursors, isCursor } from "./cursor.ts";
import { isLiveEvent, type LiveEvent, type LiveEventMap } from "./events.ts";

/** What the live channel does with one frame. */
export interface ResumeDecision {
  /** Hand the frame to listeners. */
  deliver: boolean;
  /** The page's caches may have missed events and must resync. */
  resynced: boolean;
  /** The server replayed what was missed since the presented cursor. */
  resumed?: { replayed: number };
}

/**
 * Remembers the newest resume cursor and decides, frame by frame, whether an
 * event is new, a repeat, or a sign that the page must resync.
 */
export class ResumeTracker {
  private last: string | null = null;

  /** The newest cursor seen, or null. */
  get cursor(): string | null {
    return this.last;
  }

  reset(): void {
    this.last = null;
  }

  /** The query parameter to add to the connect address, or "" without a cursor. */
  beginConnect(): string {
    return this.last === null ? "" : `cursor=${encodeURIComponent(this.last)}`;
  }

  /** `reconnected`: this socket follows one that had delivered a hello. */
  onFrame(frame: LiveEvent, reconnected: boolean): ResumeDecision {
    if (isLiveEvent(frame, "hello")) return this.onHello(frame, reconnected);
    if (isLiveEvent(frame, "resume.ok")) return this.onResumeOk(frame);
    if (isLiveEvent(frame, "resume.resync")) return this.onResync(frame);
    return this.onEvent(frame);
  }

  onHello(hello: LiveEventMap["hello"], reconnected: boolean): ResumeDecision {
    const rt = hello.rt;
    // eslint-disable-next-line @typescript-eslint/no-unnecessary-boolean-literal-compare -- a JSON hello is not checked on arrival: only `true` itself turns resuming on
    if (rt?.v === 1 && rt.resume === true) {
      // The server will replay from our cursor, or tell us to resync.
      if (reconnected && this.last !== null) return { deliver: true, resynced: false };
      if (isCursor(rt.cursor)) this.last = rt.cursor;
    } else {
      this.last = null;
    }
    return { deliver: true, resynced: reconnected };
  }

  /** An ordinary event: a cursor not newer than the last one marks a repeat. */
  onEvent(event: LiveEvent): ResumeDecision {
    const cursor = event._c;
    if (isCursor(cursor)) {
      if (this.last !== null && compareCursors(cursor, this.last) <= 0) {
        return { deliver: false, resynced: false };
      }
      this.last = cursor;
    }
    return { deliver: true, resynced: false };
  }

  private onResumeOk(ok: LiveEventMap["resume.ok"]): ResumeDecision {
    if (isCursor(ok.cursor) && (this.last === null || compareCursors(this.last, ok.cursor) < 0)) {
      this.last = ok.cursor;
    }
    const replayed = typeof ok.replayed === "number" ? ok.replayed : 0;
    return { deliver: false, resynced: false, resumed: { replayed } };
  }

  private onResync(resync: LiveEventMap["resume.resync"]): ResumeDecision {
    this.last = isCursor(resync.cursor) ? resync.cursor : null;
    return { deliver: false, resynced: true };
  }
}
