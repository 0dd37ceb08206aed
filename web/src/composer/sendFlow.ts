import { isApiError } from "../api/index.ts";
import { errorText } from "../ui/index.ts";
import { clearDraft, loadDraft, type DraftStorageSource } from "./drafts.ts";

/** How a send ended, for the composer to apply. */
export type SendOutcome =
  | { readonly kind: "skipped" }
  | { readonly kind: "sent" }
  /** Sent after the user moved to another scope: only the old scope's draft goes. */
  | { readonly kind: "sent-elsewhere"; readonly scope: string }
  | { readonly kind: "failed"; readonly error: unknown };

export interface SendRequest<A> {
  /** Holds while a send is under way; a ref, so keys pressed before a re-render see it too. */
  readonly inFlight: { current: boolean };
  readonly text: string;
  readonly attachments: readonly A[];
  readonly scope: string;
  /** The scope when the send has finished; null when the composer is gone. */
  readonly currentScope: () => string | null;
  readonly onSend: (text: string, attachments: A[]) => Promise<void>;
}

/** Whether the send button is live: some text, and no send under way. */
export function canSend(text: string, sending: boolean): boolean {
  return !sending && text.trim() !== "";
}

/** Sends the trimmed text once; attachments alone are not sent. */
export async function runSend<A>(request: SendRequest<A>): Promise<SendOutcome> {
  const { inFlight, scope } = request;
  const text = request.text.trim();
  if (text === "" || inFlight.current) return { kind: "skipped" };
  inFlight.current = true;
  try {
    await request.onSend(text, [...request.attachments]);
  } catch (error) {
    return { kind: "failed", error };
  } finally {
    inFlight.current = false;
  }
  return request.currentScope() === scope ? { kind: "sent" } : { kind: "sent-elsewhere", scope };
}

/** What the box holds: its text as typed and the pending attachments. */
export interface BoxContent<A> {
  readonly text: string;
  readonly attachments: readonly A[];
}

/**
 * The box once a send went through: the text leaves only while the box still holds what was
 * sent, and only the attachments that went with it leave; what came meanwhile stays.
 */
export function boxAfterSend<A>(sent: BoxContent<A>, current: BoxContent<A>): BoxContent<A> {
  return {
    text: current.text === sent.text ? "" : current.text,
    attachments: current.attachments.filter((attachment) => !sent.attachments.includes(attachment)),
  };
}

/** Removes a scope's draft after its text was sent elsewhere, unless more was typed there since. */
export function clearSentDraft(scope: string, sentText: string, storage?: DraftStorageSource): void {
  if (loadDraft(scope, storage)?.body === sentText) clearDraft(scope, storage);
}

/** The line under the box after a failed send: that it was not sent, and why. */
export function sendFailureText(error: unknown): string {
  return `Message not sent. ${errorText(error)}`;
}

/** Why an upload was refused. */
export type UploadFailure = "upload_failed" | "storage_quota_exceeded";

export type UploadError = "" | UploadFailure;

export const STORAGE_QUOTA_EXCEEDED = "storage_quota_exceeded";

/** The upload error a failure shows. */
export function uploadErrorOf(error: unknown): UploadFailure {
  return isApiError(error) && error.message === STORAGE_QUOTA_EXCEEDED ? STORAGE_QUOTA_EXCEEDED : "upload_failed";
}
