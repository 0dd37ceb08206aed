import { Link } from "react-router";
import { followableLink } from "../oversight/index.ts";
import { runDetail, runTimeText, type RecentRunRecord } from "./agentPolicySettings.ts";
import "./agentPage.css";

function statusClass(status: string): string {
  if (status === "ok") return "chip run-status ok";
  if (status === "failed") return "chip run-status failed";
  return "chip run-status";
}

/** One run: its status, trigger, what it did or why it failed, and when. */
export function RecentRun({ run }: { run: RecentRunRecord }) {
  const detail = runDetail(run);
  const link = run.errorText === "" ? followableLink(detail) : null;
  return (
    <li className="recent-run" data-testid="recent-run">
      <span className={statusClass(run.status)}>{run.status}</span>
      <code className="run-trigger">{run.trigger}</code>
      <span className={run.errorText !== "" ? "run-detail failed" : "run-detail"}>
        {link?.kind === "web" && (
          <a href={link.href} target="_blank" rel="noopener noreferrer">
            {detail}
          </a>
        )}
        {link?.kind === "app" && <Link to={link.path}>{detail}</Link>}
        {link === null && detail}
      </span>
      <span className="run-time">{runTimeText(run)}</span>
    </li>
  );
}
