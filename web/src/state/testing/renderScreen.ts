import { render } from "@testing-library/react";
import type { ReactElement } from "react";
import { me } from "./fixtures.ts";
import { stateFixture } from "./renderState.ts";

/** A screen over a fake server, signed in as a member or a spectator. */
export function renderScreen(element: ReactElement, { spectator = false } = {}) {
  const fixture = stateFixture();
  fixture.api.handle("GET", "/me", () => ({ ...me(), spectator }));
  const mount = () => render(element, { wrapper: fixture.wrapper });
  return { ...fixture, mount };
}
