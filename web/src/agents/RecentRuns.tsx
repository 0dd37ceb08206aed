import { useEffect, useRef, useState } from "react";
import { RUNS_PAGE, type RecentRunRecord } from "./agentPolicySettings.ts";
import { RecentRun } from "./RecentRun.tsx";
import "./agentPage.css";

/** The agent's latest runs, eight at a time as the list is scrolled. */
export function RecentRuns({ runs }: { runs: readonly RecentRunRecord[] }) {
  const [shown, setShown] = useState(RUNS_PAGE);
  const [listed, setListed] = useState(runs);
  const more = useRef<HTMLLIElement>(null);
  if (listed !== runs) {
    setListed(runs);
    setShown(RUNS_PAGE);
  }
  const hidden = Math.max(0, runs.length - shown);

  useEffect(() => {
    const line = more.current;
    if (line === null || typeof IntersectionObserver === "undefined") return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting)) setShown((count) => Math.min(count + RUNS_PAGE, runs.length));
      },
      { rootMargin: "80px" },
    );
    observer.observe(line);
    return () => observer.disconnect();
  }, [hidden, runs.length]);

  if (runs.length === 0) return <p className="agent-empty">no runs yet</p>;
  return (
    <ul className="recent-runs" data-testid="recent-runs">
      {runs.slice(0, shown).map((run) => (
        <RecentRun key={run.id} run={run} />
      ))}
      {hidden > 0 && (
        <li ref={more} className="recent-runs-more">
          scroll for more · {hidden} older
        </li>
      )}
    </ul>
  );
}
