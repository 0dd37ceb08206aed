import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import type { ReactElement } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { deferred } from "../state/testing/fakeApi.ts";
import { flushRenders, settleInAct, stateFixture } from "../state/testing/renderState.ts";
import { AccountSection } from "./AccountSection.tsx";
import { WorkspaceBudgetSection } from "./WorkspaceBudgetSection.tsx";
import { WorkspaceMissionSection } from "./WorkspaceMissionSection.tsx";

afterEach(cleanup);

interface Form {
  name: string;
  /** The form showing `copy` as the stored value. */
  show: (copy: string) => ReactElement;
  label: string;
  save: string;
  method: string;
  path: string;
}

const forms: Form[] = [
  {
    name: "the profile's name",
    show: (copy) => <AccountSection user={{ id: "u1", name: copy, handle: "ada", email: "ada@example.com" }} />,
    label: "Name",
    save: "Save profile",
    method: "PATCH",
    path: "/users/me",
  },
  {
    name: "the workspace budget",
    show: (copy) => <WorkspaceBudgetSection workspaceId="ws_1" currentUsd={Number(copy)} isAdmin />,
    label: "Monthly agent budget in US dollars",
    save: "Save budget",
    method: "PATCH",
    path: "/workspaces/ws_1",
  },
  {
    name: "the workspace mission",
    show: (copy) => <WorkspaceMissionSection workspace={{ id: "ws_1", name: "Team", role: "admin", mission: copy }} isAdmin />,
    label: "Workspace mission",
    save: "Save mission",
    method: "PATCH",
    path: "/workspaces/ws_1",
  },
];

function showForm(form: Form) {
  const fixture = stateFixture();
  const reply = deferred<unknown>();
  fixture.api.handle(form.method, form.path, () => reply.promise).handle("GET", "/me", () => null);
  const view = render(form.show("10"), { wrapper: fixture.wrapper });
  const field = () => screen.getByRole<HTMLInputElement | HTMLTextAreaElement>("textbox", { name: form.label });
  return {
    field,
    type: (text: string) => fireEvent.change(field(), { target: { value: text } }),
    newCopy: (copy: string) => view.rerender(form.show(copy)),
    save: () => fireEvent.click(screen.getByRole("button", { name: form.save })),
    answer: async () => {
      await settleInAct(() => reply.resolve({}));
      await flushRenders();
    },
    sent: () => fixture.api.callsTo(form.method, form.path).length,
  };
}

describe.each(forms)("$name", (form) => {
  it("follows a new copy while untouched", () => {
    const shown = showForm(form);
    shown.newCopy("20");
    expect(shown.field().value).toBe("20");
  });

  it("keeps what was typed when a new copy comes", () => {
    const shown = showForm(form);
    shown.type("15");
    shown.newCopy("20");
    expect(shown.field().value).toBe("15");
  });

  it("keeps what was typed while it saved, and a second press sends nothing", async () => {
    const shown = showForm(form);
    shown.type("15");
    shown.save();
    shown.save();
    await flushRenders();
    // The budget and the mission are read-only while they save; the profile stays open to typing.
    const typing = !shown.field().readOnly;
    if (typing) shown.type("16");
    shown.newCopy("20");
    expect(shown.field().value).toBe(typing ? "16" : "15");
    await shown.answer();
    shown.newCopy("15");
    expect(shown.field().value).toBe(typing ? "16" : "15");
    expect(shown.sent()).toBe(1);
  });
});
