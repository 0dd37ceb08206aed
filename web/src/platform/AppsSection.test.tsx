import { cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { renderScreen } from "../state/testing/renderScreen.ts";
import type { AppPreview } from "./apps.ts";
import { AppsSection } from "./AppsSection.tsx";

afterEach(cleanup);

const pending: AppPreview = {
  id: "app_1",
  name: "Pricing",
  status: "pending",
  previewUrl: "https://preview.example/app_1",
  publicUrl: null,
  deployments: [{ healthStatus: "healthy" }],
  logs: [{ id: "l1", event: "publish.requested", message: "by @ben" }],
};

function setUp(apps: AppPreview[], spectator = false) {
  const view = renderScreen(<AppsSection pollMs={60_000} />, { spectator });
  view.api
    .handle("GET", "/apps", () => ({ apps }))
    .handle("GET", "/tasks", () => ({
      tasks: [
        { id: "t_html", title: "Pricing page" },
        { id: "t_pdf", title: "Summary" },
      ],
    }))
    .handle("GET", "/tasks/t_html/artifacts", () => ({ artifacts: [{ id: "a_html", name: "page.html", contentType: "text/html" }] }))
    .handle("GET", "/tasks/t_pdf/artifacts", () => ({ artifacts: [{ id: "a_pdf", name: "summary.pdf", contentType: "application/pdf" }] }))
    .handle("POST", "/apps", () => ({}));
  view.mount();
  return view;
}

const choose = (label: string, value: string) => fireEvent.change(screen.getByLabelText(label), { target: { value } });
const options = (label: string) => [...screen.getByLabelText<HTMLSelectElement>(label).options].map((option) => option.text);

describe("the apps tab", () => {
  it("creates a preview from an HTML deliverable, clearing the artifact when the task changes", async () => {
    const view = setUp([]);
    await screen.findByRole("option", { name: "Pricing page" });
    choose("App task", "t_html");
    await screen.findByRole("option", { name: "page.html" });
    choose("HTML artifact", "a_html");
    fireEvent.change(screen.getByLabelText("App name"), { target: { value: "Pricing" } });
    const create = screen.getByRole<HTMLButtonElement>("button", { name: "Create preview" });
    expect(create.disabled).toBe(false);

    choose("App task", "t_pdf");
    await waitFor(() => expect(view.api.callsTo("GET", "/tasks/t_pdf/artifacts")).toHaveLength(1));
    expect(options("HTML artifact")).toEqual(["Choose HTML artifact…"]);
    expect(create.disabled).toBe(true);

    choose("App task", "t_html");
    await screen.findByRole("option", { name: "page.html" });
    choose("HTML artifact", "a_html");
    fireEvent.click(create);
    await waitFor(() => expect(screen.getByLabelText<HTMLInputElement>("App name").value).toBe(""));
    expect(view.api.callsTo("POST", "/apps")[0]?.body).toEqual({ taskId: "t_html", artifactId: "a_html", name: "Pricing" });
    expect(screen.getByLabelText<HTMLSelectElement>("HTML artifact").value).toBe("a_html");
  });

  it("offers the review of a pending app and links its preview in a new tab", async () => {
    const view = setUp([pending]);
    view.api.handle("POST", "/apps/app_1/review", () => ({}));
    const card = await screen.findByTestId("app-card");
    const preview = within(card).getByRole("link", { name: "Preview" });
    expect([preview.getAttribute("href"), preview.getAttribute("target"), preview.getAttribute("rel")]).toEqual([
      "https://preview.example/app_1",
      "_blank",
      "noopener noreferrer",
    ]);
    expect(within(card).getByText("publish.requested — by @ben")).toBeTruthy();
    expect(within(card).queryByRole("button", { name: "Request publish" })).toBeNull();
    fireEvent.click(within(card).getByRole("button", { name: "Reject" }));
    await waitFor(() => expect(view.api.callsTo("POST", "/apps/app_1/review")[0]?.body).toEqual({ decision: "reject" }));
  });

  it("shows an address that may not be opened as text, not as a link", async () => {
    setUp([{ ...pending, status: "published", previewUrl: "javascript:alert(1)", publicUrl: "http://apps.example/p" }]);
    const card = await screen.findByTestId("app-card");
    expect(within(card).queryByRole("link")).toBeNull();
    expect(within(card).getByText("javascript:alert(1)")).toBeTruthy();
    expect(within(card).getByText("http://apps.example/p")).toBeTruthy();
  });

  it("shows a spectator the apps and links without the creation row or actions", async () => {
    setUp([pending], true);
    const card = await screen.findByTestId("app-card");
    await waitFor(() => expect(screen.queryByLabelText("App task")).toBeNull());
    expect(within(card).getByRole("link", { name: "Preview" })).toBeTruthy();
    expect(within(card).queryByRole("button")).toBeNull();
  });
});
