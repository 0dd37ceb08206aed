import { useBlocks, useSetBlocked } from "../moderation/index.ts";
import { useUiStore } from "../state/index.ts";
import { Button } from "../ui/index.ts";
import "./settings.css";

/** Whom the signed-in person has blocked, each with an unblock button. */
export function BlockedPeopleSection() {
  const { data } = useBlocks();
  const directory = useUiStore((state) => state.directory);
  const setBlocked = useSetBlocked();
  const blocks = data?.blocks ?? [];
  return (
    <section className="settings-section" aria-labelledby="settings-blocked">
      <h2 id="settings-blocked">Blocked people</h2>
      {blocks.length === 0 ? (
        <p className="settings-text">You haven't blocked anyone in this team. Open someone's profile to block them.</p>
      ) : (
        <ul className="settings-rows">
          {blocks.map((block) => (
            <li key={block.memberId} className="settings-row">
              <span>{directory[block.memberId]?.name ?? "Someone who left"}</span>
              <Button disabled={setBlocked.isPending} onClick={() => setBlocked.mutate({ memberId: block.memberId, blocked: false })}>
                Unblock
              </Button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
