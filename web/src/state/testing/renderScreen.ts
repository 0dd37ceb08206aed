import { render } from "@testing-library/react";
import type { ReactElement } from "react";
import type { Clock } from "../clock.ts";
import { me } from "./fixtures.ts";
import { stateFixture } from "./renderState.ts";

/** A screen over a fake server, signed in as a member or a spectator; the page's clock unless the test gives one. */
export function renderScreen(element: ReactElement, { spectator = false, clock }: { spectator?: boolean; clock?: Clock } = {}) {
  const fixture = stateFixture(undefined, clock === undefined ? {} : { clock });
  fixture.api.handle("GET", "/me", () => ({ ...me(), spectator }));
  const mount = () => render(element, { wrapper: fixture.wrapper });
  return { ...fixture, mount };
}
