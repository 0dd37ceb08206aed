import { Component, type ErrorInfo, type ReactNode } from "react";
import { reportCrash } from "../telemetry/index.ts";

export type BoundaryReport = (errorType: "error-boundary", name: string, message: string, stack: string) => void;

/** The crash report of an error caught while rendering. */
export function boundaryReport(error: unknown, componentStack: string | null | undefined) {
  const record = typeof error === "object" && error !== null ? (error as Record<string, unknown>) : {};
  const name = typeof record["name"] === "string" && record["name"] !== "" ? record["name"] : "Error";
  const message = typeof record["message"] === "string" ? record["message"] : String(error);
  const stack = typeof record["stack"] === "string" ? record["stack"] : "";
  return { name, message, stack: `${stack}\ncomponent stack:${componentStack ?? ""}`.trim() };
}

export interface RenderBoundaryProps {
  children?: ReactNode;
  /** What shows instead of the children once they failed; `reset` mounts them afresh. */
  fallback: (reset: () => void) => ReactNode;
  /** A change of this value mounts the children afresh (a route change, for a screen). */
  resetKey?: unknown;
  report?: BoundaryReport;
}

interface RenderBoundaryState {
  failed: boolean;
}

/** Catches a render error below it, reports it once and shows the fallback until reset. */
export class RenderBoundary extends Component<RenderBoundaryProps, RenderBoundaryState> {
  override state: RenderBoundaryState = { failed: false };

  static getDerivedStateFromError(): RenderBoundaryState {
    return { failed: true };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    const report = this.props.report ?? reportCrash;
    const { name, message, stack } = boundaryReport(error, info.componentStack);
    try {
      report("error-boundary", name, message, stack);
    } catch {
      // The fallback shows whether or not the report went out.
    }
  }

  override componentDidUpdate(previous: RenderBoundaryProps): void {
    if (this.state.failed && previous.resetKey !== this.props.resetKey) this.reset();
  }

  private readonly reset = (): void => this.setState({ failed: false });

  override render(): ReactNode {
    return this.state.failed ? this.props.fallback(this.reset) : this.props.children;
  }
}
