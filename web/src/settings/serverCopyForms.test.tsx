import { describeServerCopyForms } from "../state/testing/serverCopyForms.tsx";
import { AccountSection } from "./AccountSection.tsx";
import { WorkspaceBudgetSection } from "./WorkspaceBudgetSection.tsx";
import { WorkspaceMissionSection } from "./WorkspaceMissionSection.tsx";

describeServerCopyForms([
  {
    name: "the profile's name",
    show: (copy) => <AccountSection user={{ id: "u1", name: copy, handle: "ada", email: "ada@example.com" }} />,
    field: { role: "textbox", name: "Name" },
    save: "Save profile",
    method: "PATCH",
    path: "/users/me",
  },
  {
    name: "the workspace budget",
    show: (copy) => <WorkspaceBudgetSection workspaceId="ws_1" currentUsd={Number(copy)} isAdmin />,
    field: { role: "textbox", name: "Monthly agent budget in US dollars" },
    save: "Save budget",
    method: "PATCH",
    path: "/workspaces/ws_1",
  },
  {
    name: "the workspace mission",
    show: (copy) => <WorkspaceMissionSection workspace={{ id: "ws_1", name: "Team", role: "admin", mission: copy }} isAdmin />,
    field: { role: "textbox", name: "Workspace mission" },
    save: "Save mission",
    method: "PATCH",
    path: "/workspaces/ws_1",
  },
]);
