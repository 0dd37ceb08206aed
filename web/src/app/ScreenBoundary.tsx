import type { ReactNode } from "react";
import { useLocation } from "react-router";
import { currentLocale, translate, type Locale } from "../i18n/index.ts";
import { Button } from "../ui/index.ts";
import { RenderBoundary, type BoundaryReport } from "./RenderBoundary.tsx";

export interface ScreenBoundaryProps {
  children?: ReactNode;
  locale?: Locale;
  report?: BoundaryReport;
}

/**
 * The boundary around the current screen: a render error there is reported once and shows in the
 * screen's place, with the frame and sidebar still working. "Reload screen" mounts the screen
 * afresh, as does going to another route.
 */
export function ScreenBoundary({ children, locale, report }: ScreenBoundaryProps) {
  const { pathname } = useLocation();
  const fallback = (reset: () => void) => {
    const shown = locale ?? currentLocale();
    return (
      <div role="alert" className="screen-error">
        <h2>{translate(shown, "errors.screen.title")}</h2>
        <p>{translate(shown, "errors.screen.body")}</p>
        <Button variant="primary" size="normal" onClick={reset}>
          {translate(shown, "errors.screen.reload")}
        </Button>
      </div>
    );
  };
  return (
    <RenderBoundary fallback={fallback} resetKey={pathname} {...(report === undefined ? {} : { report })}>
      {children}
    </RenderBoundary>
  );
}
