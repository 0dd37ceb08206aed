import type { ReactNode } from "react";
import { currentLocale, translate, type Locale } from "../i18n/index.ts";
import { Button } from "../ui/index.ts";
import { RenderBoundary, type BoundaryReport } from "./RenderBoundary.tsx";

export interface ErrorScreenProps {
  children?: ReactNode;
  locale?: Locale;
  reload?: () => void;
  report?: BoundaryReport;
}

/**
 * The top-level boundary: a render error anywhere below is reported once and replaces the page
 * by an alert with a reload button for the rest of the page's life.
 */
export function ErrorScreen({ children, locale, reload = () => window.location.reload(), report }: ErrorScreenProps) {
  const fallback = () => {
    const shown = locale ?? currentLocale();
    return (
      <div role="alert" className="error-screen">
        <h1>{translate(shown, "errors.boundary.title")}</h1>
        <p>{translate(shown, "errors.boundary.body")}</p>
        <Button variant="primary" size="normal" onClick={() => reload()}>
          {translate(shown, "errors.boundary.reload")}
        </Button>
      </div>
    );
  };
  return (
    <RenderBoundary fallback={fallback} {...(report === undefined ? {} : { report })}>
      {children}
    </RenderBoundary>
  );
}
