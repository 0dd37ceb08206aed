import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { MeUser } from "../state/index.ts";
import { stateFixture } from "../state/testing/renderState.ts";
import { StatusEditor } from "./StatusEditor.tsx";

const NOW = new Date("2026-03-02T10:00:00Z");
const user = { id: "u1", handle: "ada", statusEmoji: "📅", statusText: "In a meeting", statusExpiresAt: "2026-03-02T10:01:00Z" };

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function showEditor() {
  const Wrapper = stateFixture().wrapper;
  const view = render(
    <Wrapper>
      <StatusEditor user={user} />
    </Wrapper>,
  );
  /** The stored status as another tab or device changed it. */
  const storedChanges = (fields: Partial<MeUser>) =>
    view.rerender(
      <Wrapper>
        <StatusEditor user={{ ...user, ...fields }} />
      </Wrapper>,
    );
  return { storedChanges };
}

const field = (label: string) => screen.getByLabelText<HTMLInputElement>(label, { exact: false });
const clearAfter = () => screen.getByLabelText<HTMLSelectElement>("Clear after");
const saveButton = () => screen.getByRole<HTMLButtonElement>("button", { name: "Save status" });
const expire = () =>
  act(() => {
    vi.advanceTimersByTime(61_000);
  });

describe("StatusEditor when the status expires on screen", () => {
  it("an untouched form empties and offers nothing to save", () => {
    showEditor();
    expect(clearAfter().value).toBe("keep");
    expire();
    expect(screen.queryByRole("button", { name: "Clear status" })).toBeNull();
    expect(field("Emoji").value).toBe("");
    expect(field("What's your status?").value).toBe("");
    expect(clearAfter().value).toBe("never");
    expect([...clearAfter().options].map((option) => option.value)).not.toContain("keep");
    expect(saveButton().disabled).toBe(true);
  });

  it("an edited form keeps the typed text and no longer keeps the past expiry", () => {
    showEditor();
    fireEvent.change(field("What's your status?"), { target: { value: "Back soon" } });
    expire();
    expect(field("What's your status?").value).toBe("Back soon");
    expect(clearAfter().value).toBe("never");
    expect(saveButton().disabled).toBe(false);
  });
});

describe("StatusEditor when the stored status changes elsewhere", () => {
  const sick = { statusEmoji: "🤒", statusText: "Out sick", statusExpiresAt: null };

  it("an edited form keeps what was typed", () => {
    const editor = showEditor();
    fireEvent.change(field("What's your status?"), { target: { value: "Back soon" } });
    fireEvent.change(clearAfter(), { target: { value: "4h" } });
    editor.storedChanges(sick);
    expect(field("Emoji").value).toBe("📅");
    expect(field("What's your status?").value).toBe("Back soon");
    expect(clearAfter().value).toBe("4h");
    expect(saveButton().disabled).toBe(false);
  });

  it("an untouched form follows the new status, also after the old one expired on screen", () => {
    const editor = showEditor();
    editor.storedChanges({ statusText: "In a long meeting" });
    expect(field("What's your status?").value).toBe("In a long meeting");
    expire();
    editor.storedChanges(sick);
    expect(field("Emoji").value).toBe("🤒");
    expect(field("What's your status?").value).toBe("Out sick");
    expect(clearAfter().value).toBe("never");
    expect(saveButton().disabled).toBe(true);
  });
});
