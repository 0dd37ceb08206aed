import type { ReactNode } from "react";

export interface SegmentedOption<T extends string> {
  value: T;
  label: string;
  icon?: ReactNode;
}

export interface SegmentedControlProps<T extends string> {
  options: readonly SegmentedOption<T>[];
  value: T;
  onChange: (value: T) => void;
  size?: "md" | "sm";
  "aria-label": string;
}

/** A one-of-n switch; pressing the current option again keeps it and calls nothing. */
export function SegmentedControl<T extends string>({
  options,
  value,
  onChange,
  size = "md",
  "aria-label": ariaLabel,
}: SegmentedControlProps<T>) {
  return (
    <div className={`seg seg--${size}`} role="group" aria-label={ariaLabel}>
      {options.map((option) => {
        const active = option.value === value;
        return (
          <button
            key={option.value}
            type="button"
            className={active ? "seg-opt active" : "seg-opt"}
            aria-pressed={active}
            onClick={() => {
              if (option.value !== "" && !active) onChange(option.value);
            }}
          >
            {option.icon !== undefined && <span className="seg-opt-icon">{option.icon}</span>}
            {option.label}
          </button>
        );
      })}
    </div>
  );
}
