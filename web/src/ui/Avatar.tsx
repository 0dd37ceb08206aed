import { useState } from "react";
import { avatarAltText } from "../state/index.ts";
import { fileUrl } from "./fileUrl.ts";

export type AvatarSize = "sm" | "md" | "lg" | "xl";

export interface AvatarProps {
  name: string | null | undefined;
  agent?: boolean;
  size?: AvatarSize;
  /** Presence or agent status; no dot without it. */
  status?: string | null | undefined;
  photoUrl?: string | null | undefined;
}

/** The first character of the trimmed name in upper case, "?" for a blank name. */
export function avatarInitial(name: string | null | undefined): string {
  const first = [...(name ?? "").trim()][0];
  return first === undefined ? "?" : first.toUpperCase();
}

/** The presence dot's classes for an agent or a person. */
export function presenceClass(status: string, agent: boolean): string {
  if (agent) return status === "working" ? "pres agent working" : "pres agent";
  if (status === "online") return "pres on";
  if (status === "busy") return "pres busy";
  return "pres off";
}

function badgeClass(agent: boolean, size: AvatarSize): string {
  return ["av", agent ? "agent" : null, size === "md" ? null : size].filter(Boolean).join(" ");
}

/** A member's round badge: the photo or the initial, with an optional presence dot. */
export function Avatar({ name, agent = false, size = "md", status, photoUrl }: AvatarProps) {
  const [failedSrc, setFailedSrc] = useState<string | null>(null);
  const src = photoUrl ? fileUrl(photoUrl) : "";
  const showPhoto = src !== "" && src !== failedSrc;

  return (
    <span className="relative inline-flex shrink-0">
      <span className={badgeClass(agent, size)}>
        {showPhoto ? (
          <img className="av-img" src={src} alt={avatarAltText(name)} loading="lazy" decoding="async" onError={() => setFailedSrc(src)} />
        ) : (
          avatarInitial(name)
        )}
      </span>
      {status != null && <span aria-hidden="true" className={presenceClass(status, agent)} />}
    </span>
  );
}
