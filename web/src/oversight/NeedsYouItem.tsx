import { AlertTriangle, Check, ExternalLink, Inbox, RefreshCw, X } from "lucide-react";
import { scrubAgentText } from "../render/index.ts";
import { Button, ButtonLink } from "../ui/index.ts";
import { actionLabel, actionTone, followableLink, isLinkAction, kindLabel, needsYouTile } from "./needsYouRules.ts";
import { localDateTime, type NeedsYouEntry } from "./oversightRecords.ts";
import "./needsYou.css";

export interface NeedsYouItemProps {
  item: NeedsYouEntry;
  spectator: boolean;
  running: boolean;
  onAction: (action: string) => void;
}

function ActionIcon({ action }: { action: string }) {
  const tone = actionTone(action);
  if (tone === "positive") return <Check size={14} aria-hidden="true" />;
  if (tone === "negative") return <X size={14} aria-hidden="true" />;
  return <RefreshCw size={14} aria-hidden="true" />;
}

function ItemLink({ action, link }: { action: string; link: string }) {
  const target = followableLink(link);
  if (target === null) return null;
  const label = (
    <>
      {action === "open" ? "Open" : "Preview"}
      <ExternalLink size={13} aria-hidden="true" />
    </>
  );
  return target.kind === "app" ? (
    <ButtonLink to={target.path}>{label}</ButtonLink>
  ) : (
    <ButtonLink href={target.href} target="_blank" rel="noopener noreferrer">
      {label}
    </ButtonLink>
  );
}

/** One thing that waits on a person, with the actions the server offers for it. */
export function NeedsYouItem({ item, spectator, running, onAction }: NeedsYouItemProps) {
  const tile = needsYouTile(item.priority);
  return (
    <li className="ny-item" data-testid="needs-you-item" data-item-id={item.id}>
      <span className={`ny-tile ${tile.tint}`} aria-hidden="true">
        {tile.warning ? <AlertTriangle size={16} /> : <Inbox size={16} />}
      </span>
      <div className="ny-main">
        <div className="ny-head">
          <strong className="ny-title">{item.title}</strong>
          {item.kind !== "" && <span className="tag">{kindLabel(item.kind)}</span>}
          <span className={`tag ny-priority ${tile.tint}`}>{item.priority || "normal"}</span>
        </div>
        {item.detail !== "" && <p className="ny-detail">{scrubAgentText(item.detail)}</p>}
        <p className="ny-time muted">{localDateTime(item.createdAt)}</p>
        <div className="ny-actions">
          {item.actions.map((action, index) =>
            isLinkAction(action) ? (
              <ItemLink key={`${action}-${index}`} action={action} link={item.link} />
            ) : spectator ? null : (
              <Button
                key={`${action}-${index}`}
                variant={actionTone(action) === "positive" ? "primary" : "secondary"}
                disabled={running}
                onClick={() => onAction(action)}
              >
                <ActionIcon action={action} />
                {actionLabel(action)}
              </Button>
            ),
          )}
        </div>
      </div>
    </li>
  );
}
