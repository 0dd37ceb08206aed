import { afterAll, describe, expect, it } from "vitest";
import { chosenDay, createdText, dueAtForDay, dueCardText, dueDay, dueLongText, isOverdue } from "./dueDates.ts";

const originalZone = process.env.TZ;
afterAll(() => {
  process.env.TZ = originalZone;
});

describe.each(["America/Los_Angeles", "Asia/Tokyo", "UTC"])("due dates in %s", (zone) => {
  it("name the stored UTC day on the card and in the modal", () => {
    process.env.TZ = zone;
    const dueAt = dueAtForDay("2027-03-03");
    expect(dueAt).toBe("2027-03-03T00:00:00.000Z");
    expect(dueDay(dueAt)).toBe("2027-03-03");
    expect(dueCardText(dueAt, "en-US")).toBe("Mar 3");
    expect(dueLongText(dueAt, "en-US")).toBe("Mar 3, 2027");
  });

  it.each([
    // The viewer's own clock reads the 3rd all day: not yet overdue.
    { local: [2027, 2, 3, 0, 5], status: "backlog", overdue: false },
    { local: [2027, 2, 3, 23, 55], status: "backlog", overdue: false },
    { local: [2027, 2, 4, 0, 5], status: "backlog", overdue: true },
    { local: [2027, 2, 4, 0, 5], status: "done", overdue: false },
  ] as const)("overdue at local $local ($status): $overdue", ({ local, status, overdue }) => {
    process.env.TZ = zone;
    const now = new Date(local[0], local[1], local[2], local[3], local[4]).getTime();
    expect(isOverdue("2027-03-03T00:00:00.000Z", status, now)).toBe(overdue);
  });
});

describe("due date values", () => {
  it.each([
    ["", null],
    ["2027-3-3", null],
    ["2027-12-31", "2027-12-31T00:00:00.000Z"],
  ])("day %j is stored as %j", (day, stored) => {
    expect(dueAtForDay(day)).toBe(stored);
  });

  it.each([
    ["2027-03-15", "2027-03-15"],
    ["1000-01-01", "1000-01-01"],
    ["9999-12-31", "9999-12-31"],
    ["2028-02-29", "2028-02-29"],
    // A year still being typed, or one past what a person means.
    ["0202-03-15", null],
    ["0999-12-31", null],
    ["20271-03-15", null],
    ["2027-02-29", null],
    ["2027-13-01", null],
    ["2027-04-31", null],
    ["", null],
  ])("the input's value %j names the day %j", (value, day) => {
    expect(chosenDay(value)).toBe(day);
  });

  it("shows nothing or a dash without a date", () => {
    expect(dueCardText(null)).toBe("");
    expect(dueLongText(null)).toBe("—");
    expect(dueLongText("not a date")).toBe("—");
    expect(isOverdue(null, "backlog", Date.now())).toBe(false);
  });

  it("writes the creation day", () => {
    process.env.TZ = "UTC";
    expect(createdText("2027-01-05T10:00:00.000Z", "en-US")).toBe("Jan 5, 2027");
  });
});
