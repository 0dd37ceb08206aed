import type { UploadError, UploadFailure } from "./sendFlow.ts";

/** Where the box's message stands. */
export type SendState =
  /** Nothing to send. */
  | { readonly phase: "idle" }
  /** Text in the box, ready to go. */
  | { readonly phase: "editing" }
  /** A send is under way; typing goes on meanwhile. */
  | { readonly phase: "sending" }
  /** The last send failed: the sentence saying so stays until the next send or edit. */
  | { readonly phase: "failed"; readonly reason: string };

/** The file being attached, beside the message: one at a time, and why the last one was refused. */
export type UploadState =
  { readonly phase: "idle" } | { readonly phase: "uploading" } | { readonly phase: "failed"; readonly error: UploadFailure };

export interface ComposerState {
  readonly send: SendState;
  readonly upload: UploadState;
}

export type ComposerEvent =
  /** The text changed by typing, an edit or another scope's draft; `text` is what the box holds now. */
  | { readonly type: "edited"; readonly text: string }
  | { readonly type: "send" }
  /** The send ended without a failure to tell here; `text` is what the box holds after it. */
  | { readonly type: "sent"; readonly text: string }
  | { readonly type: "notSent"; readonly reason: string }
  | { readonly type: "upload" }
  | { readonly type: "uploaded" }
  | { readonly type: "uploadFailed"; readonly error: UploadFailure };

export const COMPOSER_START: ComposerState = { send: { phase: "idle" }, upload: { phase: "idle" } };

function byText(text: string): SendState {
  return text.trim() === "" ? { phase: "idle" } : { phase: "editing" };
}

function nextSend(state: SendState, event: ComposerEvent): SendState {
  switch (event.type) {
    case "edited":
      return state.phase === "sending" ? state : byText(event.text);
    case "send":
      return { phase: "sending" };
    case "sent":
      return state.phase === "sending" ? byText(event.text) : state;
    case "notSent":
      return state.phase === "sending" ? { phase: "failed", reason: event.reason } : state;
    case "upload":
    case "uploaded":
    case "uploadFailed":
      return state;
  }
}

function nextUpload(state: UploadState, event: ComposerEvent): UploadState {
  switch (event.type) {
    case "upload":
      return { phase: "uploading" };
    case "uploaded":
      return state.phase === "uploading" ? { phase: "idle" } : state;
    case "uploadFailed":
      return state.phase === "uploading" ? { phase: "failed", error: event.error } : state;
    case "edited":
    case "send":
    case "sent":
    case "notSent":
      return state;
  }
}

/** The composer after `event`; an event that does not apply leaves its part as it is. */
export function nextComposer(state: ComposerState, event: ComposerEvent): ComposerState {
  const send = nextSend(state.send, event);
  const upload = nextUpload(state.upload, event);
  return send === state.send && upload === state.upload ? state : { send, upload };
}

/** The sentence under the box after a failed send; null when there is none. */
export function notSentText(state: ComposerState): string | null {
  return state.send.phase === "failed" ? state.send.reason : null;
}

/** Why the last upload was refused; "" when it was not. */
export function uploadErrorShown(state: ComposerState): UploadError {
  return state.upload.phase === "failed" ? state.upload.error : "";
}
