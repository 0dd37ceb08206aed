export { RunPills, type RunPillsProps } from "./RunPills";
export { runFailureLabels, runFailureText, runPhaseLabels, runTriggerTexts } from "./runPills";
