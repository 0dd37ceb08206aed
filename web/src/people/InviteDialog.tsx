import { useState, type SubmitEvent } from "react";
import { useClientDeps, useEntryDraft, useSave } from "../state/index.ts";
import { Button, CopyField, Field, Modal } from "../ui/index.ts";
import { failureCode } from "./orgQuery.ts";

/** An invite whose mail failed and whose reply has no link leaves the person nothing to share. */
const INVITE_WITHOUT_LINK = "The mail could not be sent, and no invite link came back. Try again.";

interface InviteResult {
  email: string;
  inviteUrl: string;
  emailSent: boolean;
}

/** Invites a teammate by e-mail; shows the join link when no mail went out. */
export function InviteDialog({ onClose }: { onClose: () => void }) {
  const { api } = useClientDeps();
  const [result, setResult] = useState<InviteResult | null>(null);
  const invite = useSave({
    mutationFn: async (address: string): Promise<InviteResult> => {
      const reply = await api.post<{ inviteUrl?: unknown; emailSent?: unknown }>("/auth/invite", { email: address });
      const emailSent = reply.emailSent === true;
      const inviteUrl = typeof reply.inviteUrl === "string" ? reply.inviteUrl : "";
      if (!emailSent && inviteUrl === "") {
        // Nothing to share: the previous result no longer stands, and the sentence is the failure's code.
        setResult(null);
        throw new Error(INVITE_WITHOUT_LINK);
      }
      return { email: address, inviteUrl, emailSent };
    },
    onSuccess: setResult,
  });
  // Emptied once the invite is made; what was typed meanwhile stays.
  const email = useEntryDraft({ run: (typed: string) => invite.run(typed.trim()) });
  const busy = invite.busy;

  const send = (event: SubmitEvent) => {
    event.preventDefault();
    if (email.value.trim() !== "") void email.submit();
  };

  return (
    <Modal
      title="Invite teammate"
      subtitle="We email a one-time join link to this address. If email isn't set up, copy the link and send it yourself."
      onClose={onClose}
      width={480}
    >
      <form className="agent-form" onSubmit={send}>
        <Field label="Email">
          <input
            type="email"
            className="agent-input"
            autoFocus
            placeholder="teammate@example.com"
            value={email.value}
            onChange={(event) => email.edit(event.target.value)}
          />
        </Field>
        {invite.error !== null && (
          <p className="agent-error" role="alert">
            {failureCode(invite.error)}
          </p>
        )}
        {result !== null && (
          <div className="invite-result">
            <p role="status">
              {result.emailSent
                ? `Invite email sent to ${result.email}.`
                : `Invite created, but no email was sent to ${result.email} — copy the link below and send it yourself.`}
            </p>
            {!result.emailSent && <CopyField label="Invite URL" text={result.inviteUrl} />}
          </div>
        )}
        <div className="agent-actions">
          <Button size="field" onClick={onClose}>
            Close
          </Button>
          <Button type="submit" variant="primary" size="field" disabled={email.value.trim() === "" || busy}>
            Send invite
          </Button>
        </div>
      </form>
    </Modal>
  );
}
