import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import type { ReactElement } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { deferred } from "./fakeApi.ts";
import { flushRenders, settleInAct, stateFixture } from "./renderState.ts";

/** A form over a value the server holds, edited through the editing layer. */
export interface ServerCopyForm {
  name: string;
  /** The form showing `copy` as the stored value; a box for new entries has none and leaves it out. */
  show: (copy: string) => ReactElement;
  /** The edited field: its role and accessible name. */
  field: { role: "textbox" | "spinbutton"; name: string };
  /** Shows the field where a button hides it; called before each look at the field. */
  reveal?: () => void;
  /** The accessible name of the button that saves, also while it saves. */
  save: string | RegExp;
  method: string;
  path: string;
  /** The text the form takes for each number the tests use (10, 15, 16, 20); the number unless told. */
  text?: (number: string) => string;
  /** What the server answers the save with; an empty record unless told. */
  reply?: unknown;
  /** A box for new entries: nothing stored to follow, and emptied once what it sent is stored. */
  entry?: true;
}

function showForm(form: ServerCopyForm) {
  const text = form.text ?? ((number: string) => number);
  const fixture = stateFixture();
  const reply = deferred<unknown>();
  fixture.api.handle(form.method, form.path, () => reply.promise).handle("GET", "/me", () => null);
  const view = render(form.show(text("10")), { wrapper: fixture.wrapper });
  const field = () => {
    form.reveal?.();
    return screen.getByRole<HTMLInputElement | HTMLTextAreaElement>(form.field.role, { name: form.field.name });
  };
  return {
    field,
    text,
    type: (number: string) => fireEvent.change(field(), { target: { value: text(number) } }),
    newCopy: (number: string) => view.rerender(form.show(text(number))),
    save: () => fireEvent.click(screen.getByRole("button", { name: form.save })),
    answer: async () => {
      await settleInAct(() => reply.resolve(form.reply ?? {}));
      await flushRenders();
    },
    sent: () => fixture.api.callsTo(form.method, form.path).length,
  };
}

/**
 * The editing layer's promises, for each form: an untouched field follows a new copy, an edited
 * one keeps what was typed, also while it saves, and a second press sends nothing. A screen that
 * binds its field to the server's copy, or keeps its own state beside the layer, fails them.
 */
export function describeServerCopyForms(forms: readonly ServerCopyForm[]): void {
  describe.each(forms)("$name", (form) => {
    afterEach(cleanup);

    if (form.entry !== true) {
      it("follows a new copy while untouched", () => {
        const shown = showForm(form);
        shown.newCopy("20");
        expect(shown.field().value).toBe(shown.text("20"));
      });

      it("keeps what was typed when a new copy comes", () => {
        const shown = showForm(form);
        shown.type("15");
        shown.newCopy("20");
        expect(shown.field().value).toBe(shown.text("15"));
      });
    }

    it("keeps what was typed while it saved, and a second press sends nothing", async () => {
      const shown = showForm(form);
      shown.type("15");
      shown.save();
      shown.save();
      await flushRenders();
      // Some forms close their field while it saves; the others stay open to typing.
      const typing = !shown.field().readOnly && !shown.field().disabled;
      if (typing) shown.type("16");
      shown.newCopy("20");
      expect(shown.field().value).toBe(shown.text(typing ? "16" : "15"));
      await shown.answer();
      shown.newCopy("15");
      expect(shown.field().value).toBe(shown.text(typing ? "16" : "15"));
      expect(shown.sent()).toBe(1);
    });
  });
}
