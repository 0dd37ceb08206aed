import { Folder, Target } from "lucide-react";
import { useEffect, useRef } from "react";
import { Button, isImeComposing, SegmentedControl } from "../ui/index.ts";
import { parentChoices, type Goal } from "./goalStates.ts";
import "./board.css";
import "./goals.css";

export interface GoalForm {
  title: string;
  detail: string;
  kind: "goal" | "project";
  parentId: string;
}

export const EMPTY_GOAL_FORM: GoalForm = { title: "", detail: "", kind: "goal", parentId: "" };

export interface NewGoalFormProps {
  form: GoalForm;
  goals: readonly Goal[];
  busy: boolean;
  onChange: (form: GoalForm) => void;
  onCreate: () => void;
  onCancel: () => void;
}

const KINDS = [
  { value: "goal", label: "Goal", icon: <Target size={12} aria-hidden="true" /> },
  { value: "project", label: "Project", icon: <Folder size={12} aria-hidden="true" /> },
] as const;

/** The form that creates a goal or a project. */
export function NewGoalForm({ form, goals, busy, onChange, onCreate, onCancel }: NewGoalFormProps) {
  const titleInput = useRef<HTMLInputElement>(null);
  useEffect(() => titleInput.current?.focus(), []);
  const set = (change: Partial<GoalForm>) => onChange({ ...form, ...change });
  return (
    <div className="goal-form">
      <input
        ref={titleInput}
        className="goal-input"
        aria-label="Goal title"
        placeholder="What's the objective? e.g. Ship the v2 landing page"
        value={form.title}
        onChange={(event) => set({ title: event.target.value })}
        onKeyDown={(event) => {
          if (event.key === "Enter" && !event.shiftKey && !isImeComposing(event.nativeEvent)) {
            event.preventDefault();
            onCreate();
          }
        }}
      />
      <textarea
        className="goal-input"
        aria-label="Goal detail"
        rows={2}
        placeholder="Optional detail — context, constraints, what done looks like."
        value={form.detail}
        onChange={(event) => set({ detail: event.target.value })}
      />
      <div className="goal-form-row">
        <SegmentedControl aria-label="Goal or project" options={KINDS} value={form.kind} onChange={(kind) => set({ kind })} />
        {form.kind === "goal" && (
          <select
            className="qd-select goal-parent"
            title="Nest this goal under a project or parent goal"
            aria-label="Parent"
            value={form.parentId}
            onChange={(event) => set({ parentId: event.target.value })}
          >
            <option value="">No parent (top-level)</option>
            {parentChoices(goals).map((choice) => (
              <option key={choice.value} value={choice.value}>
                {choice.label}
              </option>
            ))}
          </select>
        )}
        <span className="kh-spacer" />
        <Button onClick={onCancel}>Cancel</Button>
        <Button variant="primary" disabled={form.title.trim() === "" || busy} onClick={onCreate}>
          Create {form.kind}
        </Button>
      </div>
    </div>
  );
}
