export { InvitePage } from "./InvitePage";
export { invitePanel, type InvitePanel, type InvitePreview } from "./invitePanel";
export { SignupWizard } from "./SignupWizard";
