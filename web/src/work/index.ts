export { BoardPage } from "./BoardPage.tsx";
export { BoardView } from "./BoardView.tsx";
export { boardQueries } from "./boardQueries.ts";
export type { Task, TaskActivity, TaskComment, TaskDetail, TaskLink, Verification } from "./task.ts";
export { boardColumns, statusLabel, taskStatuses, type BoardColumn, type BoardStage, type TaskStatus } from "./taskStatuses.ts";
export { VerificationBadge, type VerificationBadgeProps } from "./VerificationBadge.tsx";
export { GoalsPage } from "./GoalsPage.tsx";
export { goalStates, planErrorTexts, type Goal } from "./goalStates.ts";
