import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { stateFixture } from "../state/testing/renderState.ts";
import { describeServerCopyForms } from "../state/testing/serverCopyForms.tsx";
import { InviteDialog } from "./InviteDialog.tsx";

afterEach(cleanup);

function invite(reply: unknown) {
  const f = stateFixture();
  f.api.handle("POST", "/auth/invite", () => reply);
  render(<InviteDialog onClose={() => undefined} />, { wrapper: f.wrapper });
  const field = screen.getByPlaceholderText<HTMLInputElement>("teammate@example.com");
  fireEvent.change(field, { target: { value: "kim@example.com" } });
  fireEvent.click(screen.getByRole("button", { name: "Send invite" }));
  return field;
}

describe("InviteDialog", () => {
  it.each([
    {
      sent: "mailed",
      reply: { emailSent: true, inviteUrl: "https://team.example/join/1" },
      status: "Invite email sent to kim@example.com.",
      copy: false,
    },
    {
      sent: "not mailed",
      reply: { emailSent: false, inviteUrl: "https://team.example/join/1" },
      status: "Invite created, but no email was sent to kim@example.com — copy the link below and send it yourself.",
      copy: true,
    },
  ])("an invite $sent says so, offers the link only to copy it by hand, and empties the field", async ({ reply, status, copy }) => {
    const field = invite(reply);
    expect((await screen.findByRole("status")).textContent).toBe(status);
    expect(screen.queryByLabelText("Copy Invite URL") !== null).toBe(copy);
    expect(field.value).toBe("");
  });

  it.each([
    { link: "no link", reply: { emailSent: false } },
    { link: "an empty link", reply: { emailSent: false, inviteUrl: "" } },
  ])("an invite not mailed with $link shows the error instead of an empty link, keeping the address", async ({ reply }) => {
    const field = invite(reply);
    expect((await screen.findByRole("alert")).textContent).toBe("The mail could not be sent, and no invite link came back. Try again.");
    expect(screen.queryByRole("status")).toBeNull();
    expect(screen.queryByLabelText("Copy Invite URL")).toBeNull();
    expect(field.value).toBe("kim@example.com");
  });
});

describeServerCopyForms([
  {
    name: "the invitation box",
    show: () => <InviteDialog onClose={() => undefined} />,
    field: { role: "textbox", name: "Email" },
    text: (number) => `kim${number}@example.com`,
    save: "Send invite",
    method: "POST",
    path: "/auth/invite",
    reply: { emailSent: true, inviteUrl: "" },
    entry: true,
  },
]);
