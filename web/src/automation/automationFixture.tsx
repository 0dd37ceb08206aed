import { render } from "@testing-library/react";
import type { ReactElement } from "react";
import { me } from "../state/testing/fixtures.ts";
import { stateFixture } from "../state/testing/renderState.ts";

/** An automation screen over a fake server, signed in as a member or a spectator. */
export function renderAutomation(element: ReactElement, { spectator = false } = {}) {
  const fixture = stateFixture();
  fixture.api.handle("GET", "/me", () => ({ ...me(), spectator }));
  const mount = () => render(element, { wrapper: fixture.wrapper });
  return { ...fixture, mount };
}
