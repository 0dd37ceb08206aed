// @vitest-environment jsdom
import { act, cleanup, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "../api/index.ts";
import { stateFixture } from "./testing/renderState.ts";
import { useDeleteTaskArtifact, useTaskArtifacts, useUploadTaskArtifact } from "./workHooks.ts";

afterEach(cleanup);

/** Task t1's deliverables shown, with `useMutation` rendered beside them. */
async function artifactsFixture<T>(useMutation: () => T) {
  const fixture = stateFixture();
  fixture.api.handle("GET", "/tasks/t1/artifacts", () => ({ artifacts: [] }));
  const view = fixture.render(() => ({ list: useTaskArtifacts("t1"), action: useMutation() }));
  await waitFor(() => expect(view.result.current.list.isSuccess).toBe(true));
  return { ...fixture, view, listFetches: () => fixture.api.callsTo("GET", "/tasks/t1/artifacts").length };
}

describe("task deliverables", () => {
  it("uploads one file to the task, then refetches its deliverables", async () => {
    const fixture = await artifactsFixture(() => useUploadTaskArtifact("t1"));
    fixture.api.handle("POST", "/tasks/t1/artifacts", () => ({ id: "a1" }));
    const upload = vi.spyOn(fixture.api, "upload");
    const file = new Blob(["report"], { type: "text/plain" });

    await act(() => fixture.view.result.current.action.mutateAsync(file));

    expect(upload).toHaveBeenCalledWith("/tasks/t1/artifacts", file);
    await waitFor(() => expect(fixture.listFetches()).toBe(2));
  });

  it("deletes one deliverable with its id encoded, then refetches", async () => {
    const fixture = await artifactsFixture(() => useDeleteTaskArtifact("t1"));
    fixture.api.handle("DELETE", "/tasks/t1/artifacts/a%2F1", () => undefined);

    await act(() => fixture.view.result.current.action.mutateAsync("a/1"));

    expect(fixture.api.callsTo("DELETE", "/tasks/t1/artifacts/a%2F1")).toHaveLength(1);
    await waitFor(() => expect(fixture.listFetches()).toBe(2));
  });

  it("refetches nothing when the deletion fails", async () => {
    const fixture = await artifactsFixture(() => useDeleteTaskArtifact("t1"));
    fixture.api.handle("DELETE", "/tasks/t1/artifacts/a1", () => {
      throw new ApiError(403, { error: "forbidden" });
    });

    await act(() => fixture.view.result.current.action.mutateAsync("a1").catch(() => undefined));

    await waitFor(() => expect(fixture.view.result.current.action.error?.message).toBe("forbidden"));
    expect(fixture.listFetches()).toBe(1);
  });
});
