import { describe, expect, it } from "vitest";
import { dueDateStep, idleDueDateEntry, type DateInputReading, type DueDateAction, type DueDateEvent } from "./dueDateEntry.ts";

const whole = (value: string): DateInputReading => ({ value, partial: false });
const PARTIAL: DateInputReading = { value: "", partial: true };

/** A key that changes what the input holds, as the browser reports it: key down, change, key up. */
const typed = (reading: DateInputReading): DueDateEvent[] => [{ kind: "key down" }, { kind: "change", reading }, { kind: "key up" }];
/** A key that changes no value: a digit of a segment still incomplete, an arrow between segments. */
const key: DueDateEvent[] = [{ kind: "key down" }, { kind: "key up" }];
const picked = (reading: DateInputReading): DueDateEvent => ({ kind: "change", reading });
const enter = (reading: DateInputReading): DueDateEvent => ({ kind: "enter", reading });
const leave = (reading: DateInputReading): DueDateEvent => ({ kind: "leave", reading });

/** 03, 15, then the year's digits 2 0 2 7, as the browser gives them: a whole date for each of the year's digits. */
const typing2027 = [...key, ...key, ...key, ...key, ...["0002", "0020", "0202", "2027"].flatMap((year) => typed(whole(`${year}-03-15`)))];

const send = (day: string): DueDateAction => ({ kind: "send", day });
const SHOW_STORED: DueDateAction = { kind: "show stored" };

/** What the field does over the events, leaving out the steps that do nothing. */
function actions(heldDay: string, events: readonly DueDateEvent[]): DueDateAction[] {
  let entry = idleDueDateEntry;
  const done: DueDateAction[] = [];
  for (const event of events) {
    const step = dueDateStep(entry, event, heldDay);
    entry = step.entry;
    if (step.action.kind !== "none") done.push(step.action);
  }
  return done;
}

describe("the due date input", () => {
  it.each<[string, string, DueDateEvent[], DueDateAction[]]>([
    [
      "a date typed digit by digit is sent once, as typed, on leaving",
      "",
      [...typing2027, leave(whole("2027-03-15"))],
      [send("2027-03-15")],
    ],
    [
      "a date typed and confirmed by Enter is sent then, and not again on leaving",
      "",
      [...typing2027, enter(whole("2027-03-15")), leave(whole("2027-03-15"))],
      [send("2027-03-15")],
    ],
    [
      "a picked day is sent at once, and not again on leaving",
      "",
      [picked(whole("2027-03-15")), leave(whole("2027-03-15"))],
      [send("2027-03-15")],
    ],
    ["a pick after some typing is sent at once", "2027-03-03", [...typed(PARTIAL), picked(whole("2027-04-01"))], [send("2027-04-01")]],
    ["a cleared segment sends nothing, and leaving shows the stored day", "2027-03-03", [...typed(PARTIAL), leave(PARTIAL)], [SHOW_STORED]],
    [
      "Enter on a date typed in part waits for the rest",
      "2027-03-03",
      [...typed(PARTIAL), enter(PARTIAL), ...typed(whole("2027-03-09")), leave(whole("2027-03-09"))],
      [send("2027-03-09")],
    ],
    ["every segment cleared clears the due date", "2027-03-03", [...typed(PARTIAL), ...key, ...key, leave(whole(""))], [send("")]],
    ["an input cleared at once clears the due date", "2027-03-03", [picked(whole(""))], [send("")]],
    ["a cleared input over no due date sends nothing", "", [...typed(PARTIAL), leave(whole(""))], []],
    [
      "a year under 1000 is no date",
      "2027-03-03",
      [...typed(whole("0202-03-15")), enter(whole("0202-03-15")), leave(whole("0202-03-15"))],
      [SHOW_STORED],
    ],
    ["a year past 9999 is no date", "2027-03-03", [...typed(whole("20271-03-15")), leave(whole("20271-03-15"))], [SHOW_STORED]],
    [
      "the stored day typed again sends nothing",
      "2027-03-15",
      [...typed(PARTIAL), ...typed(whole("2027-03-15")), leave(whole("2027-03-15"))],
      [],
    ],
    ["leaving without typing sends nothing", "2027-03-03", [...key, leave(whole("2027-03-03"))], []],
  ])("%s", (_name, heldDay, events, expected) => {
    expect(actions(heldDay, events)).toEqual(expected);
  });
});
