import { Check } from "lucide-react";
import type { InstallRuntime } from "./providerPresets.ts";
import "./agentDialogs.css";

const OPTIONS: readonly { id: InstallRuntime; label: string; hint: string }[] = [
  { id: "hermes", label: "Hermes", hint: "Nous Research · Docker" },
  { id: "openclaw", label: "OpenClaw", hint: "alpine/openclaw · Docker" },
];

/** The two installable runtimes; the chosen one carries a check. */
export function RuntimePicker({ value, onChange }: { value: InstallRuntime; onChange: (runtime: InstallRuntime) => void }) {
  return (
    <div className="runtime-opts two">
      {OPTIONS.map((option) => (
        <button
          key={option.id}
          type="button"
          className={option.id === value ? "runtime-opt chosen" : "runtime-opt"}
          aria-pressed={option.id === value}
          onClick={() => onChange(option.id)}
        >
          <span className="runtime-opt-name">
            {option.label}
            {option.id === value && <Check size={14} aria-hidden="true" />}
          </span>
          <span className="runtime-opt-hint">{option.hint}</span>
        </button>
      ))}
    </div>
  );
}
