// When each frame of the live channel arrives, in the page's clock: the socket class is wrapped
// before the application opens its socket, and the arrival is noted before the application's
// own handler runs.
export function watchLiveFrames() {
  const arrivals = [];
  const NativeSocket = window.WebSocket;
  window.WebSocket = class extends NativeSocket {
    constructor(...args) {
      super(...args);
      this.addEventListener("message", () => arrivals.push(performance.now()));
    }
  };
  return arrivals;
}
