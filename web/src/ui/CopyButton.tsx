import { Check, Copy } from "lucide-react";
import { useEffect, useState, type ReactNode } from "react";
import { buttonClassName } from "./Button.tsx";

export const COPIED_MARK_MS = 1400;

export interface CopyButtonProps {
  text: string;
  /** A look of its own; by default the kit's compact secondary button. */
  className?: string;
  "aria-label"?: string;
  title?: string;
  /** Drawn after the icon, which turns into a tick for a moment after a copy. */
  children?: ReactNode;
}

/** A button that puts a text on the clipboard; a refused clipboard leaves the text to select by hand. */
export function CopyButton({ text, className = buttonClassName({}), "aria-label": ariaLabel, title, children }: CopyButtonProps) {
  const [copied, setCopied] = useState(false);

  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => setCopied(false), COPIED_MARK_MS);
    return () => clearTimeout(timer);
  }, [copied]);

  const copy = () =>
    navigator.clipboard.writeText(text).then(
      () => setCopied(true),
      () => undefined,
    );

  return (
    <button type="button" className={className} title={title} aria-label={ariaLabel} onClick={() => void copy()}>
      {copied ? <Check size={14} aria-hidden="true" /> : <Copy size={14} aria-hidden="true" />}
      {children}
    </button>
  );
}
