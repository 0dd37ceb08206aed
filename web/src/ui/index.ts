export { Avatar, avatarInitial, type AvatarProps, type AvatarSize } from "./Avatar";
export { BrandLockup, type BrandLockupProps } from "./BrandLockup";
export { fileUrl } from "./fileUrl";
export { MemberHoverCard, type MemberHoverCardProps } from "./MemberHoverCard";
export { Modal, type ModalProps } from "./Modal";
export { OverflowMenu, type OverflowMenuItem, type OverflowMenuProps } from "./OverflowMenu";
export { formatMessageTime, relativeTime } from "./timeTexts";
export { Tooltip, type TooltipProps } from "./Tooltip";
export { usePaneResize } from "./usePaneResize";
