import { X } from "lucide-react";
import { useState, type SubmitEvent } from "react";
import { Button, Modal } from "../ui/index.ts";
import { useCreateWorkspace } from "./workspaceCalls.ts";
import "./sidebar.css";

/** The "New workspace" dialog; it cannot be closed while the workspace is being created. */
export function NewWorkspaceDialog({ onClose }: { onClose: () => void }) {
  const [name, setName] = useState("");
  const { busy, error, create } = useCreateWorkspace();
  const close = () => {
    if (!busy) onClose();
  };
  const submit = async (event: SubmitEvent) => {
    event.preventDefault();
    if (busy || name.trim() === "") return;
    if (await create(name.trim())) onClose();
  };

  return (
    <Modal onClose={close} className="ws-dialog" aria-label="New workspace">
      <form onSubmit={(event) => void submit(event)}>
        <div className="ws-dialog-head">
          <h2>New workspace</h2>
          <button type="button" className="ws-dialog-close" title="Close" aria-label="Close" onClick={close}>
            <X size={16} aria-hidden="true" />
          </button>
        </div>
        <p className="ws-dialog-line">You'll be admin; channels, DMs, and agents are scoped to it.</p>
        <label className="ws-dialog-field">
          <span>Name</span>
          <input autoFocus placeholder="Side Project" value={name} onChange={(event) => setName(event.target.value)} />
        </label>
        <p className="ws-dialog-error" role="alert">
          {error}
        </p>
        <div className="ws-dialog-actions">
          <Button size="normal" disabled={busy} onClick={close}>
            Cancel
          </Button>
          <Button type="submit" variant="primary" size="normal" disabled={busy || name.trim() === ""}>
            {busy ? "Creating…" : "Create workspace"}
          </Button>
        </div>
      </form>
    </Modal>
  );
}
