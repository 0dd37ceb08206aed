import { ShieldAlert, ShieldCheck } from "lucide-react";
import { useIsSpectator } from "../state/index.ts";
import type { Verification } from "./task.ts";
import { verificationTexts } from "./verification.ts";
import "./board.css";

export interface VerificationBadgeProps {
  verification: Verification | null | undefined;
  size?: "card" | "rail";
}

/** The verification gate's verdict on a task; nothing without one. */
export function VerificationBadge({ verification, size = "card" }: VerificationBadgeProps) {
  const spectator = useIsSpectator();
  if (!verification) return null;
  const { passed, label, tooltip } = verificationTexts(verification, spectator);
  const Icon = passed ? ShieldCheck : ShieldAlert;
  return (
    <span className={`vfy vfy-${size} ${passed ? "pass" : "fail"}`} title={tooltip}>
      <Icon size={size === "rail" ? 12 : 10} aria-hidden="true" />
      {label}
    </span>
  );
}
