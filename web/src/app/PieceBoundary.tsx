import { RotateCw } from "lucide-react";
import type { ReactNode } from "react";
import { currentLocale, translate, type Locale } from "../i18n/index.ts";
import { Button } from "../ui/index.ts";
import { RenderBoundary, type BoundaryReport } from "./RenderBoundary.tsx";

export interface PieceBoundaryProps {
  children?: ReactNode;
  /** Classes of the fallback, so that it stands where the piece stood (its grid area, its panel). */
  className?: string;
  /** Only a reload button with the sentence as its name, for a slot the size of an icon. */
  compact?: boolean;
  /** A change of this value mounts the piece afresh (another route, member or file). */
  resetKey?: unknown;
  /** Closes the piece (a panel, an overlay); the fallback then offers it too. */
  onClose?: () => void;
  locale?: Locale;
  report?: BoundaryReport;
}

/**
 * The boundary around one piece of the frame (search box, bell, rail, sidebar, profile panel,
 * file viewer): a render error there is reported once and shows in the piece's place, with the
 * rest of the page still working. "Reload" mounts the piece afresh.
 */
export function PieceBoundary({ children, className, compact = false, resetKey, onClose, locale, report }: PieceBoundaryProps) {
  const fallback = (reset: () => void) => {
    const shown = locale ?? currentLocale();
    const title = translate(shown, "errors.piece.title");
    const reload = translate(shown, "errors.piece.reload");
    return (
      <div role="alert" className={className === undefined ? "piece-error" : `piece-error ${className}`}>
        {compact ? (
          <button type="button" className="piece-error-icon" title={title} aria-label={`${title}. ${reload}`} onClick={reset}>
            <RotateCw size={16} aria-hidden="true" />
          </button>
        ) : (
          <>
            <span className="piece-error-text">{title}</span>
            <Button onClick={reset}>{reload}</Button>
            {onClose !== undefined && <Button onClick={onClose}>{translate(shown, "errors.piece.close")}</Button>}
          </>
        )}
      </div>
    );
  };
  return (
    <RenderBoundary fallback={fallback} resetKey={resetKey} {...(report === undefined ? {} : { report })}>
      {children}
    </RenderBoundary>
  );
}
