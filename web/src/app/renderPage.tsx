import { StrictMode, type ReactNode } from "react";
import { createRoot } from "react-dom/client";
import type { BootResult } from "../shell/index.ts";
import { currentLocale, translate, type Locale } from "../i18n/index.ts";
import { AppRoot } from "./AppRoot.tsx";
import { ErrorScreen } from "./ErrorScreen.tsx";

export interface RenderEnv {
  readonly container: () => HTMLElement | null;
  readonly locale: () => Locale;
  /** What the page renders after a good start. */
  readonly app: () => ReactNode;
}

const pageEnv: RenderEnv = {
  container: () => document.getElementById("root"),
  locale: currentLocale,
  app: () => <AppRoot />,
};

/** The render root after the handshake: only the boot error when it failed inside the shell. */
export function renderPage(boot: BootResult, env: RenderEnv = pageEnv): void {
  const container = env.container();
  if (container === null) throw new Error("index.html has no #root element to render the page into");
  const root = createRoot(container);
  if (boot.shell && !boot.ok) {
    root.render(<div className="page-centre">{translate(env.locale(), "shell.bootError", { error: boot.error })}</div>);
    return;
  }
  root.render(
    <StrictMode>
      <ErrorScreen>{env.app()}</ErrorScreen>
    </StrictMode>,
  );
}
