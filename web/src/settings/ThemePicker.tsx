import { Monitor, Moon, Sun } from "lucide-react";
import type { ThemePreference } from "../styles/theme.ts";
import { SegmentedControl, type SegmentedOption } from "../ui/index.ts";
import { useTheme } from "./setTheme.ts";

const options: readonly SegmentedOption<ThemePreference>[] = [
  { value: "system", label: "Auto", icon: <Monitor size={14} aria-hidden="true" /> },
  { value: "light", label: "Light", icon: <Sun size={14} aria-hidden="true" /> },
  { value: "dark", label: "Dark", icon: <Moon size={14} aria-hidden="true" /> },
];

export function ThemePicker() {
  const [theme, setTheme] = useTheme();
  return <SegmentedControl aria-label="Theme" options={options} value={theme} onChange={setTheme} />;
}
