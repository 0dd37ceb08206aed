import { useCallback, useEffect, useRef, type MouseEvent as ReactMouseEvent } from "react";

interface Drag {
  readonly stop: () => void;
}

/**
 * The mouse-down handler of the separator on a right-hand pane's left edge.
 * Dragging left widens the pane; `setWidth` clamps and stores the width.
 */
export function usePaneResize(width: number, setWidth: (px: number) => void) {
  const drag = useRef<Drag | null>(null);

  useEffect(() => () => drag.current?.stop(), []);

  return useCallback(
    (event: ReactMouseEvent) => {
      event.preventDefault();
      drag.current?.stop();
      const startX = event.clientX;
      const startWidth = width;
      const body = document.body.style;
      const saved = { cursor: body.cursor, userSelect: body.userSelect };
      body.cursor = "col-resize";
      body.userSelect = "none";

      const onMove = (move: MouseEvent) => setWidth(startWidth - (move.clientX - startX));
      const stop = () => {
        body.cursor = saved.cursor;
        body.userSelect = saved.userSelect;
        window.removeEventListener("mousemove", onMove);
        window.removeEventListener("mouseup", stop);
        drag.current = null;
      };
      window.addEventListener("mousemove", onMove);
      window.addEventListener("mouseup", stop);
      drag.current = { stop };
    },
    [width, setWidth],
  );
}
