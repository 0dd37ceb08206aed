const BYTE_ORDER_MARK = "\uFEFF";

/**
 * Reads a server-sent-events stream chunk by chunk and yields the data of
 * each completed event. Only "data" fields matter to the live channel.
 */
export class SseLineParser {
  private buffer = "";
  private dataLines: string[] = [];
  private sawFirstChunk = false;

  /** Feeds one chunk of text; returns the data of every event it completed. */
  push(chunk: string): string[] {
    if (!this.sawFirstChunk) {
      this.sawFirstChunk = true;
      this.buffer += chunk.startsWith(BYTE_ORDER_MARK) ? chunk.slice(1) : chunk;
    } else {
      this.buffer += chunk;
    }
    const events: string[] = [];
    let start = 0;
    for (let index = 0; index < this.buffer.length; index += 1) {
      const char = this.buffer[index];
      if (char !== "\n" && char !== "\r") continue;
      // A CR at the very end may be the first half of CR LF: wait for the next chunk.
      if (char === "\r" && index === this.buffer.length - 1) break;
      const event = this.takeLine(this.buffer.slice(start, index));
      if (event !== null) events.push(event);
      if (char === "\r" && this.buffer[index + 1] === "\n") index += 1;
      start = index + 1;
    }
    this.buffer = this.buffer.slice(start);
    return events;
  }

  private takeLine(line: string): string | null {
    if (line === "") {
      if (this.dataLines.length === 0) return null;
      const data = this.dataLines.join("\n");
      this.dataLines = [];
      return data;
    }
    if (line.startsWith(":")) return null;
    const colon = line.indexOf(":");
    const field = colon < 0 ? line : line.slice(0, colon);
    if (field !== "data") return null;
    const value = colon < 0 ? "" : line.slice(colon + 1);
    this.dataLines.push(value.startsWith(" ") ? value.slice(1) : value);
    return null;
  }
}
