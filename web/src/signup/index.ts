export { InvitePage } from "./InvitePage.tsx";
export { invitePanel, type InvitePanel, type InvitePreview } from "./invitePanel.ts";
export { SignupWizard } from "./SignupWizard.tsx";
