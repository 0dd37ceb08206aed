import { useConversations } from "../state/index.ts";
import { hoursSinceActivity, spectatorBannerText } from "./spectatorBanner.ts";

/** The maker's web site, where a spectator can get an account of their own. */
export const MAKER_SITE_URL = "https://vorsanta.com/";

export interface SpectatorBannerProps {
  /** Wall-clock milliseconds; the current time by default. */
  now?: () => number;
}

/** The black banner above a spectator's top bar: live marker, last activity, call to action. */
export function SpectatorBanner({ now = Date.now }: SpectatorBannerProps) {
  const { data: conversations = [] } = useConversations();
  return (
    <div className="spectator-banner">
      <span className="sb-live">
        <span className="sb-dot" aria-hidden="true" />
        LIVE
      </span>
      <span className="sb-text">{spectatorBannerText(hoursSinceActivity(conversations, now()))}</span>
      <span className="sb-ctas">
        <a href={MAKER_SITE_URL} target="_blank" rel="noopener noreferrer">
          Get Vorsanta →
        </a>
      </span>
    </div>
  );
}
