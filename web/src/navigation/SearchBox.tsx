import { LoaderCircle, Search } from "lucide-react";
import { useEffect, useLayoutEffect, useRef, useState, useSyncExternalStore, type KeyboardEvent, type RefObject } from "react";
import { createPortal } from "react-dom";
import { useNavigate } from "react-router";
import { shortcutHint, useKeyPlatform } from "../shell/index.ts";
import { useClientDeps, useMe } from "../state/index.ts";
import { isImeComposing } from "../ui/index.ts";
import { SearchController } from "./searchController.ts";
import { matchTarget, repliedMatches, searchPath, type SearchMatch } from "./searchMatch.ts";
import { SearchResults } from "./SearchResults.tsx";
import { useSearchShortcut } from "./useSearchShortcut.ts";
import { useTextFits } from "./useTextFits.ts";
import "./search.css";

const BLUR_DELAY_MS = 150;
const PANEL_GAP_PX = 4;
const PANEL_MIN_WIDTH_PX = 420;
const PLACEHOLDER = "Search messages…";

interface PanelPlace {
  top: number;
  left: number;
  width: number;
}

/** Keeps the panel under the box while it is open: placed again on every scroll and resize. */
function usePanelPlace(anchor: RefObject<HTMLElement | null>, open: boolean): PanelPlace | null {
  const [place, setPlace] = useState<PanelPlace | null>(null);
  useLayoutEffect(() => {
    if (!open) return;
    const placeIt = () => {
      const box = anchor.current?.getBoundingClientRect();
      if (box === undefined) return;
      const width = Math.min(Math.max(box.width, PANEL_MIN_WIDTH_PX), window.innerWidth - 16);
      const left = Math.max(8, Math.min(box.left, window.innerWidth - width - 8));
      setPlace({ top: box.bottom + PANEL_GAP_PX, left, width });
    };
    placeIt();
    window.addEventListener("scroll", placeIt, true);
    window.addEventListener("resize", placeIt);
    return () => {
      window.removeEventListener("scroll", placeIt, true);
      window.removeEventListener("resize", placeIt);
    };
  }, [anchor, open]);
  return place;
}

/** The top bar's message search: results as the user types, in a panel under the box. */
export function SearchBox() {
  const { api } = useClientDeps();
  const myMemberId = useMe().data?.memberId ?? null;
  const navigate = useNavigate();
  const platform = useKeyPlatform();
  const [controller] = useState(
    () =>
      new SearchController({
        fetch: async (query, signal) => repliedMatches(await api.get(searchPath(query), { signal })),
      }),
  );
  useEffect(() => () => controller.dispose(), [controller]);
  const state = useSyncExternalStore(controller.subscribe, controller.snapshot);
  const [open, setOpen] = useState(false);
  const input = useRef<HTMLInputElement>(null);
  const wrap = useRef<HTMLDivElement>(null);
  const blurTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useSearchShortcut(input);
  // The shortcut hint shows only where the whole placeholder fits, so it is never cut.
  const hinted = `${PLACEHOLDER}  ${shortcutHint("K", platform, " ")}`;
  const hintSample = useRef<HTMLSpanElement>(null);
  const hintFits = useTextFits(hintSample, input);
  useEffect(() => () => clearTimeout(blurTimer.current ?? undefined), []);

  // Shown from the first character, so a text too short to search says so.
  const shown = open && (state.text.trim() !== "" || state.results.length > 0);
  const place = usePanelPlace(wrap, shown);

  const choose = (match: SearchMatch) => {
    const target = matchTarget(match, myMemberId);
    setOpen(false);
    controller.clear();
    input.current?.blur();
    if (target !== null) void navigate(target);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (isImeComposing(event.nativeEvent)) return;
    if (event.key === "Escape") {
      setOpen(false);
      input.current?.blur();
      return;
    }
    if (state.results.length === 0) return;
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      controller.move(event.key === "ArrowDown" ? 1 : -1);
    } else if (event.key === "Enter") {
      event.preventDefault();
      const chosen = state.results[state.active];
      if (chosen !== undefined) choose(chosen);
    }
  };

  return (
    <div className="topbar-search-wrap" ref={wrap}>
      <div className="topbar-search">
        <Search size={14} aria-hidden="true" />
        <input
          ref={input}
          className="topbar-search-input"
          type="search"
          aria-label="Search messages"
          placeholder={hintFits ? hinted : PLACEHOLDER}
          value={state.text}
          onChange={(event) => {
            setOpen(true);
            controller.change(event.target.value);
          }}
          onFocus={() => {
            clearTimeout(blurTimer.current ?? undefined);
            setOpen(true);
          }}
          onBlur={() => {
            blurTimer.current = setTimeout(() => setOpen(false), BLUR_DELAY_MS);
          }}
          onKeyDown={onKeyDown}
        />
        {state.loading && <LoaderCircle size={14} className="topbar-search-spin" aria-label="Searching" />}
        <span ref={hintSample} className="topbar-search-measure" aria-hidden="true">
          {hinted}
        </span>
      </div>
      {shown &&
        place !== null &&
        createPortal(
          <div
            className="search-panel"
            style={{ top: place.top, left: place.left, width: place.width }}
            onMouseDown={(event) => event.preventDefault()}
          >
            <SearchResults state={state} onHover={(index) => controller.setActive(index)} onChoose={choose} />
          </div>,
          document.body,
        )}
    </div>
  );
}
