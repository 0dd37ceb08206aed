export { AttachmentFile, AttachmentList, type AttachmentFileProps, type AttachmentListProps } from "./AttachmentList.tsx";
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
} from "./attachments.ts";
export { fileKindIcons } from "./fileKindIcons.ts";
export { FilePreview, type FilePreviewProps } from "./FilePreview.tsx";
export { FileViewer } from "./FileViewer.tsx";
export { useFetchedText, type FetchedText } from "./useFetchedText.ts";
export { MessageList, type MessageListProps } from "./MessageList.tsx";
export { MessageRow, type MessageRowProps } from "./MessageRow.tsx";
export { isGroupedWith, quickReactions } from "./messageRules.ts";
