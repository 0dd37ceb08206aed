import { activityText, clockTime, shownActivity } from "./activityText.ts";
import type { MemberInfo } from "./members.ts";
import type { TaskActivity } from "./task.ts";
import "./taskModal.css";

export interface TaskActivityProps {
  activity: readonly TaskActivity[];
  members: ReadonlyMap<string, MemberInfo>;
}

/** The task's short log: its first 8 entries, one line each. */
export function TaskActivityList({ activity, members }: TaskActivityProps) {
  return (
    <section className="tm-section">
      <header className="tm-section-head">
        <span className="tm-section-title">Activity</span>
      </header>
      <ul className="tm-activity">
        {shownActivity(activity).map((entry) => (
          <li key={entry.id} className="tm-activity-row">
            {clockTime(entry.ts)} · {activityText(entry)} · by @
            {members.get(entry.actorMemberId)?.handle || entry.actorMemberId.slice(0, 6)}
          </li>
        ))}
      </ul>
    </section>
  );
}
