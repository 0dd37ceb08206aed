export { Avatar, avatarInitial, type AvatarProps, type AvatarSize } from "./Avatar.tsx";
export { BrandLockup, type BrandLockupProps } from "./BrandLockup.tsx";
export { Button, ButtonLink, type ButtonLinkProps, type ButtonLook, type ButtonProps } from "./Button.tsx";
export { CopyButton, type CopyButtonProps } from "./CopyButton.tsx";
export { CopyField } from "./CopyField.tsx";
export { Drawer, DrawerClose, DrawerTitle, type DrawerProps } from "./Drawer.tsx";
export {
  errorCode,
  errorText,
  failureMessage,
  failureText,
  moderationError,
  saveErrorCode,
  settingsErrorText,
  statusErrorText,
} from "./errorTexts.ts";
export { Field } from "./Field.tsx";
export { fileUrl } from "./fileUrl.ts";
export { MemberHoverCard, type MemberHoverCardProps } from "./MemberHoverCard.tsx";
export { memberCardStatus, type MemberCardStatus } from "./memberCardStatus.ts";
export { Modal, type ModalProps } from "./Modal.tsx";
export { OverflowMenu, type OverflowMenuItem, type OverflowMenuProps } from "./OverflowMenu.tsx";
export { Popover, type PopoverProps } from "./Popover.tsx";
export { formatMessageTime, relativeTime } from "./timeTexts.ts";
export { Tooltip, type TooltipProps } from "./Tooltip.tsx";
export { usePaneResize } from "./usePaneResize.ts";
export { SegmentedControl, type SegmentedControlProps, type SegmentedOption } from "./SegmentedControl.tsx";
export { observedSize, type SizedRows } from "./observedSize.ts";
export { chunkComponent, lazyChunk, type LazyChunk } from "./chunkComponent.tsx";
export { isImeComposing } from "./imeComposition.ts";
export { LoadFailure, LoadState, type LoadStateProps, type LoadStateQuery } from "./LoadState.tsx";
export { loadPhase, type LoadPhase } from "./loadPhase.ts";
