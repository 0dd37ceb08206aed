import { Component, type ErrorInfo, type ReactNode } from "react";
import { currentLocale, translate, type Locale } from "../i18n/index.ts";
import { reportCrash } from "../telemetry/index.ts";

export type BoundaryReport = (errorType: "error-boundary", name: string, message: string, stack: string) => void;

export interface ErrorScreenProps {
  children?: ReactNode;
  locale?: Locale;
  reload?: () => void;
  report?: BoundaryReport;
}

interface ErrorScreenState {
  failed: boolean;
}

/** The crash report of an error caught while rendering. */
export function boundaryReport(error: unknown, componentStack: string | null | undefined) {
  const record = typeof error === "object" && error !== null ? (error as Record<string, unknown>) : {};
  const name = typeof record["name"] === "string" && record["name"] !== "" ? record["name"] : "Error";
  const message = typeof record["message"] === "string" ? record["message"] : String(error);
  const stack = typeof record["stack"] === "string" ? record["stack"] : "";
  return { name, message, stack: `${stack}\ncomponent stack:${componentStack ?? ""}`.trim() };
}

/**
 * The top-level boundary: a render error anywhere below is reported once and replaces the page
 * by an alert with a reload button for the rest of the page's life.
 */
export class ErrorScreen extends Component<ErrorScreenProps, ErrorScreenState> {
  override state: ErrorScreenState = { failed: false };

  static getDerivedStateFromError(): ErrorScreenState {
    return { failed: true };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    const report = this.props.report ?? reportCrash;
    const { name, message, stack } = boundaryReport(error, info.componentStack);
    try {
      report("error-boundary", name, message, stack);
    } catch {
      // The alert shows whether or not the report went out.
    }
  }

  override render(): ReactNode {
    if (!this.state.failed) return this.props.children;
    const locale = this.props.locale ?? currentLocale();
    const reload = this.props.reload ?? (() => window.location.reload());
    return (
      <div role="alert" className="error-screen">
        <h1>{translate(locale, "errors.boundary.title")}</h1>
        <p>{translate(locale, "errors.boundary.body")}</p>
        <button type="button" className="btn primary" onClick={() => reload()}>
          {translate(locale, "errors.boundary.reload")}
        </button>
      </div>
    );
  }
}
