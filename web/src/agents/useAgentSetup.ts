import { useReducer } from "react";
import { agentSetupStart, updateAgentSetup, type AgentFormKind, type AgentSetupChange, type AgentSetupFields } from "./agentSetupForm.ts";

/** A set-up form's fields, from the form's start or the given one, and the one way to change them. */
export function useAgentSetup(form: AgentFormKind, start?: Partial<AgentSetupFields>) {
  return useReducer(
    (fields: AgentSetupFields, change: AgentSetupChange) => updateAgentSetup(form, fields, change),
    start,
    (given) => ({ ...agentSetupStart(form), ...given }),
  );
}
