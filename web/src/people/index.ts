export { InviteDialog } from "./InviteDialog.tsx";
export { ManagerPicker, type ManagerPickerProps } from "./ManagerPicker.tsx";
export { MembersPage } from "./MembersPage.tsx";
export { OrgCard } from "./OrgCard.tsx";
export { OrgChartPage } from "./OrgChartPage.tsx";
export { OrgNode, type OrgNodeProps } from "./OrgNode.tsx";
export { useOrg } from "./orgQuery.ts";
export { groupOrg, managerCandidates, type OrgGrouping, type OrgNodeRecord } from "./orgTree.ts";
export { ProfilePanel } from "./ProfilePanel.tsx";
