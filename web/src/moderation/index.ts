export {
  blocksQuery,
  isHiddenAsBlocked,
  useBlockedIds,
  useBlocks,
  useModerationAvailable,
  useSetBlocked,
  withBlockChange,
  type Block,
  type BlockChange,
  type BlocksReply,
} from "./blocks.ts";
export { canModerateMessages, currentRole, useCanModerateMessages } from "./messageModeration.ts";
export { ReportDialog, type ReportDialogProps } from "./ReportDialog.tsx";
export {
  listReports,
  MAX_REPORT_NOTE,
  noteLength,
  reportReasonLabel,
  reportReasons,
  reportQueries,
  reportResolutionLabel,
  resolveReport,
  sendReport,
  type ModerationCall,
  type Report,
  type ReportAction,
  type ReportReason,
  type ReportTarget,
} from "./reports.ts";
