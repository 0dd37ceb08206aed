import type { Clock } from "./clock.ts";
import { digestSecret, newSecret } from "./ids.ts";
import { err, ok, type Result } from "./result.ts";

export type SessionMode = "token" | "cookie";

export interface Session {
  // Digest of the session token; the token itself is never kept.
  id: string;
  userId: string;
  mode: SessionMode;
  expiresAt: number;
}

export interface Lifetimes {
  sessionMs: number;
  ticketMs: number;
  fileTokenMs: number;
}

export const defaultLifetimes: Lifetimes = {
  sessionMs: 7 * 24 * 60 * 60 * 1000,
  ticketMs: 30 * 1000,
  fileTokenMs: 10 * 60 * 1000,
};

// A secret that points at a session: WebSocket tickets (single use) and file tokens.
interface Grant {
  sessionId: string;
  expiresAt: number;
}

export type CredentialError = "invalid_token";

export class AuthService {
  private readonly sessions = new Map<string, Session>();
  private readonly tickets = new Map<string, Grant>();
  private readonly fileTokens = new Map<string, Grant>();
  private readonly endedListeners = new Set<(session: Session) => void>();

  constructor(
    private readonly clock: Clock,
    private readonly lifetimes: Lifetimes = defaultLifetimes,
  ) {}

  createSession(userId: string, mode: SessionMode): { token: string; session: Session } {
    this.sweep();
    const token = newSecret();
    const session = { id: digestSecret(token), userId, mode, expiresAt: this.clock() + this.lifetimes.sessionMs };
    this.sessions.set(session.id, session);
    return { token, session };
  }

  sessionByToken(token: string): Result<Session, CredentialError> {
    const session = this.sessions.get(digestSecret(token));
    return session && this.alive(session) ? ok(session) : err("invalid_token");
  }

  isAlive(sessionId: string): boolean {
    const session = this.sessions.get(sessionId);
    return session !== undefined && this.alive(session);
  }

  endSession(sessionId: string): void {
    const session = this.sessions.get(sessionId);
    if (!session) return;
    this.sessions.delete(sessionId);
    for (const grants of [this.tickets, this.fileTokens]) {
      for (const [key, grant] of grants) if (grant.sessionId === sessionId) grants.delete(key);
    }
    for (const listener of this.endedListeners) listener(session);
  }

  sessionsOfUser(userId: string): Session[] {
    return [...this.sessions.values()].filter((session) => session.userId === userId && this.alive(session));
  }

  onSessionEnded(listener: (session: Session) => void): void {
    this.endedListeners.add(listener);
  }

  issueTicket(session: Session): string {
    return this.issue(this.tickets, session, this.lifetimes.ticketMs);
  }

  // A ticket opens one connection: it is gone after the first attempt, valid or not.
  redeemTicket(ticket: string): Result<Session, CredentialError> {
    const key = digestSecret(ticket);
    const grant = this.tickets.get(key);
    this.tickets.delete(key);
    return this.resolveGrant(grant);
  }

  issueFileToken(session: Session): { token: string; expiresInSec: number } {
    const token = this.issue(this.fileTokens, session, this.lifetimes.fileTokenMs);
    return { token, expiresInSec: Math.floor(this.lifetimes.fileTokenMs / 1000) };
  }

  sessionByFileToken(token: string): Result<Session, CredentialError> {
    return this.resolveGrant(this.fileTokens.get(digestSecret(token)));
  }

  // Ends every session whose time is up and reports it like a sign-out.
  expireSessions(): void {
    for (const session of [...this.sessions.values()]) {
      if (!this.alive(session)) this.endSession(session.id);
    }
  }

  private issue(grants: Map<string, Grant>, session: Session, lifetimeMs: number): string {
    this.sweep();
    const secret = newSecret();
    grants.set(digestSecret(secret), { sessionId: session.id, expiresAt: this.clock() + lifetimeMs });
    return secret;
  }

  private resolveGrant(grant: Grant | undefined): Result<Session, CredentialError> {
    if (!grant || grant.expiresAt <= this.clock()) return err("invalid_token");
    const session = this.sessions.get(grant.sessionId);
    return session && this.alive(session) ? ok(session) : err("invalid_token");
  }

  private alive(session: Session): boolean {
    return session.expiresAt > this.clock();
  }

  private sweep(): void {
    const now = this.clock();
    for (const grants of [this.tickets, this.fileTokens]) {
      for (const [key, grant] of grants) if (grant.expiresAt <= now) grants.delete(key);
    }
  }
}
