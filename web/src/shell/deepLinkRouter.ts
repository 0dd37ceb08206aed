import type { Conversation } from "../state/types.ts";
import { redactDeepLink, type DeepLink } from "./deepLink.ts";

/** Links that navigate; sign-in links are handed over instead. */
type OpenableLink = Exclude<DeepLink, { kind: "login" }>;

export type DeepLinkNotice = "other_workspace" | "not_found";

/** What the router reads and does; every read gives the latest value. */
export interface DeepLinkEnvironment {
  isSignedIn(): boolean;
  workspaceId(): string | null;
  memberId(): string | null;
  /** The conversation from the cached list, or null when it is not there. */
  findConversation(conversationId: string): Pick<Conversation, "kind" | "memberIds"> | null;
  /** Refetches the conversation list regardless of freshness. */
  refreshConversations(): Promise<unknown>;
  navigate(path: string): void;
  notice(kind: DeepLinkNotice): void;
  log(text: string): void;
  offerLoginProof(userCode: string, proof: string): void;
}

/** Acts on deep links; keeps one link while nobody is signed in and opens it after sign-in. */
export class DeepLinkRouter {
  private pending: OpenableLink | null = null;

  constructor(private readonly env: DeepLinkEnvironment) {}

  hasPending(): boolean {
    return this.pending !== null;
  }

  async handle(link: DeepLink): Promise<void> {
    this.env.log(`deeplink ${redactDeepLink(link)}`);
    if (link.kind === "login") {
      this.env.offerLoginProof(link.userCode, link.proof);
      return;
    }
    if (!this.env.isSignedIn()) {
      this.pending = link;
      this.env.navigate("/login");
      return;
    }
    await this.open(link);
  }

  async onLoggedIn(): Promise<void> {
    const link = this.pending;
    if (!link || !this.env.isSignedIn()) return;
    this.pending = null;
    this.env.log(`deeplink resumed after login ${redactDeepLink(link)}`);
    await this.open(link);
  }

  private async open(link: OpenableLink): Promise<void> {
    if (link.kind === "invite") {
      this.env.navigate(`/invite/${link.token}`);
      return;
    }
    if (link.workspaceId !== this.env.workspaceId()) {
      this.env.notice("other_workspace");
      return;
    }
    const conversation = await this.lookUp(link.conversationId);
    if (!conversation) {
      this.env.notice("not_found");
      return;
    }
    if (conversation.kind === "channel") {
      this.env.navigate(`/c/${link.conversationId}`);
      return;
    }
    const me = this.env.memberId();
    const other = conversation.memberIds.find((id) => id !== me) ?? me;
    if (other !== null) this.env.navigate(`/d/${other}`);
    else this.env.notice("not_found");
  }

  private async lookUp(conversationId: string): Promise<Pick<Conversation, "kind" | "memberIds"> | null> {
    const cached = this.env.findConversation(conversationId);
    if (cached) return cached;
    try {
      await this.env.refreshConversations();
    } catch {
      // A failed refresh counts as "not found" below.
    }
    return this.env.findConversation(conversationId);
  }
}
