export interface PrRoom {
  id: string;
  title: string;
  provider: "github" | "gitlab";
  state: string;
  repository: string;
  prNumber: number;
  headRef: string;
  baseRef: string;
  diffJson: unknown[];
  checksJson: unknown[];
  reviewsJson: unknown[];
  protectionJson: Record<string, unknown> | null;
  lastError?: string;
  url?: string;
}

export interface PrRoomForm {
  provider: PrRoom["provider"];
  repository: string;
  prNumber: string;
  conversationId: string;
  connectorId: string;
}

export const INITIAL_PR_ROOM_FORM: PrRoomForm = { provider: "github", repository: "", prNumber: "", conversationId: "", connectorId: "" };

export function canCreateRoom(form: PrRoomForm): boolean {
  return form.repository.trim() !== "" && form.prNumber.trim() !== "" && form.conversationId !== "";
}

export function prRoomBody(form: PrRoomForm) {
  return {
    provider: form.provider,
    repository: form.repository.trim(),
    prNumber: Number(form.prNumber),
    conversationId: form.conversationId,
    connectorId: form.connectorId === "" ? null : form.connectorId,
  };
}

export function protectionText(protection: Record<string, unknown> | null | undefined): string {
  return protection != null && Object.keys(protection).length > 0 ? "protected" : "protection unknown";
}

export function branchesText(room: Pick<PrRoom, "headRef" | "baseRef">): string {
  return `${room.headRef || "head"} → ${room.baseRef || "base"}`;
}
