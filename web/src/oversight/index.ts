export { ApprovalsPage, type ApprovalsPageProps } from "./ApprovalsPage.tsx";
export { approvalExpiryText, credentialNamePattern } from "./approvalRules.ts";
export { followableLink, type FollowableLink } from "./needsYouRules.ts";
export { NeedsYouItem, type NeedsYouItemProps } from "./NeedsYouItem.tsx";
export { NeedsYouPage, type NeedsYouPageProps } from "./NeedsYouPage.tsx";
