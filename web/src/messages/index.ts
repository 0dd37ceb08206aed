export { AttachmentFile, AttachmentList, type AttachmentFileProps, type AttachmentListProps } from "./AttachmentList";
export {
  asAttachment,
  attachmentsOf,
  fileKind,
  fileKindStyles,
  formatBytes,
  viewerKind,
  type Attachment,
  type FileKind,
  type ViewerKind,
} from "./attachments";
export { fileKindIcons } from "./fileKindIcons";
export { FilePreview, type FilePreviewProps } from "./FilePreview";
export { FileViewer } from "./FileViewer";
export { useFetchedText, type FetchedText } from "./useFetchedText";
export { MessageList, type MessageListProps } from "./MessageList.tsx";
export { MessageRow, type MessageRowProps } from "./MessageRow.tsx";
export { isGroupedWith, quickReactions } from "./messageRules.ts";
