import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { consentStore, setUsageConsent } from "./pageTelemetry.ts";
import { UsageStatsToggle } from "./UsageStatsToggle.tsx";

afterEach(() => {
  cleanup();
  act(() => setUsageConsent(false));
});

describe("UsageStatsToggle", () => {
  it("binds the checkbox to the consent in both directions", () => {
    render(<UsageStatsToggle locale="en" />);
    const box = screen.getByTestId<HTMLInputElement>("usage-stats-toggle");
    expect(box.checked).toBe(false);
    fireEvent.click(box);
    expect(consentStore.get()).toBe(true);
    act(() => setUsageConsent(false));
    expect(box.checked).toBe(false);
  });

  it.each([
    ["en", "Send anonymous usage statistics (optional)"],
    ["ko", "익명 사용 통계 보내기 (선택)"],
  ] as const)("shows the %s title", (locale, title) => {
    render(<UsageStatsToggle compact locale={locale} />);
    expect(screen.getByText(title)).toBeTruthy();
    expect(screen.getByTestId("usage-stats-toggle").closest("label")?.className).toBe("usage-stats compact");
  });
});
