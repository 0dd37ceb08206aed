export { Avatar, avatarInitial, type AvatarProps, type AvatarSize } from "./Avatar";
export { BrandLockup, type BrandLockupProps } from "./BrandLockup";
export { Button, type ButtonProps } from "./Button";
export { CopyButton, type CopyButtonProps } from "./CopyButton";
export { CopyField } from "./CopyField";
export { Dialog, type DialogProps } from "./Dialog";
export {
  errorCode,
  errorText,
  failureMessage,
  failureText,
  moderationError,
  saveErrorCode,
  settingsErrorText,
  statusErrorText,
} from "./errorTexts";
export { Field } from "./Field";
export { fileUrl } from "./fileUrl";
export { MemberHoverCard, type MemberHoverCardProps } from "./MemberHoverCard";
export { memberCardStatus, type MemberCardStatus } from "./memberCardStatus";
export { Modal, type ModalProps } from "./Modal";
export { OverflowMenu, type OverflowMenuItem, type OverflowMenuProps } from "./OverflowMenu";
export { formatMessageTime, relativeTime } from "./timeTexts";
export { Tooltip, type TooltipProps } from "./Tooltip";
export { usePaneResize } from "./usePaneResize";
export { SegmentedControl, type SegmentedControlProps, type SegmentedOption } from "./SegmentedControl";
export { observedSize, type SizedRows } from "./observedSize";
export { chunkComponent, lazyChunk, type LazyChunk } from "./chunkComponent";
export { isImeComposing } from "./imeComposition";
export { LoadFailure, LoadState, type LoadStateProps, type LoadStateQuery } from "./LoadState";
export { loadPhase, type LoadPhase } from "./loadPhase";
