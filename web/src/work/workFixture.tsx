import { render } from "@testing-library/react";
import type { ReactElement } from "react";
import { MemoryRouter, Route, Routes, useLocation } from "react-router";
import { me } from "../state/testing/fixtures.ts";
import { stateFixture } from "../state/testing/renderState.ts";
import type { Task } from "./task.ts";

export const MEMBERS = {
  humans: [
    { memberId: "m_me", name: "Me Myself", handle: "me", kind: "user" },
    { memberId: "m_ada", name: "Ada Lovelace", handle: "ada", kind: "user" },
  ],
  agents: [{ memberId: "m_scout", name: "Scout", handle: "scout", kind: "agent" }],
};

export function task(fields: Partial<Task> & { id: string }): Task {
  return {
    title: fields.id,
    bodyMd: null,
    status: "backlog",
    position: 1,
    parentId: null,
    goalId: null,
    assignees: [],
    labels: [],
    dueAt: null,
    progress: 0,
    verification: null,
    blockedBy: [],
    subtaskCount: 0,
    commentCount: 0,
    linkCount: 0,
    createdAt: "2027-03-01T00:00:00.000Z",
    updatedAt: "2027-03-01T00:00:00.000Z",
    ...fields,
  };
}

/** Shows the router's current address, so tests can read the query. */
function Address() {
  const location = useLocation();
  return <output data-testid="address">{location.pathname + location.search}</output>;
}

/** A work screen at `path` over a fake server with the signed-in member m_me and the members above. */
export function renderWork(element: ReactElement, { path = "/board", spectator = false } = {}) {
  const fixture = stateFixture();
  fixture.api
    .handle("GET", "/me", () => ({ ...me(), spectator }))
    .handle("GET", "/members", () => MEMBERS)
    .handle("GET", "/board-stages", () => ({ stages: [] }));
  const mount = () =>
    render(
      <MemoryRouter initialEntries={[path]}>
        <Routes>
          <Route path="*" element={element} />
        </Routes>
        <Address />
      </MemoryRouter>,
      { wrapper: fixture.wrapper },
    );
  return { ...fixture, mount };
}

/** A stand-in for the browser's drag payload, which jsdom lacks. */
export const dataTransfer = () => ({
  setData: () => undefined,
  getData: () => "",
  effectAllowed: "",
  dropEffect: "",
  files: [],
  types: [],
});
