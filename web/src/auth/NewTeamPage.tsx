import { useQueryClient } from "@tanstack/react-query";
import { useState, type SubmitEvent } from "react";
import { useNavigate } from "react-router";
import { currentLocale, translate } from "../i18n/index.ts";
import { useClientDeps } from "../state/clientDeps.ts";
import { conversationQueries } from "../state/conversationQueries.ts";
import { sessionQueries } from "../state/sessionQueries.ts";
import { useSave } from "../state/useSave.ts";
import { BrandLockup } from "../ui/index.ts";
import { localizedError } from "./localizedError.ts";
import { createTeam } from "./newTeam.ts";

const MAX_TEAM_NAME = 100;

/** Where a signed-in person without a workspace creates one. */
export function NewTeamPage() {
  const { api } = useClientDeps();
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  const locale = currentLocale();
  const [name, setName] = useState("");
  const create = useSave({
    mutationFn: async (teamName: string) => {
      const result = await createTeam(teamName, api.post);
      // A failure that is no error object has no code to show.
      if (!result.ok) throw result.error instanceof Error ? result.error : new Error("");
    },
    onSuccess: async () => {
      await Promise.all([
        queryClient.invalidateQueries({ queryKey: sessionQueries.me().queryKey }),
        queryClient.invalidateQueries({ queryKey: conversationQueries.list().queryKey }),
      ]);
      void navigate("/", { replace: true });
    },
  });
  const busy = create.busy;

  const submit = (event: SubmitEvent) => {
    event.preventDefault();
    if (name.trim() !== "") void create.run(name);
  };

  return (
    <div className="auth-stage">
      <form className="auth-card" onSubmit={submit}>
        <BrandLockup size={28} />
        <p className="auth-kicker">{translate(locale, "newteam.kicker")}</p>
        <h1>{translate(locale, "newteam.title")}</h1>
        <p className="auth-sub">{translate(locale, "newteam.hint")}</p>
        <label>
          {translate(locale, "newteam.name")}
          <input
            data-testid="newteam-name"
            name="name"
            required
            maxLength={MAX_TEAM_NAME}
            autoFocus
            placeholder={translate(locale, "newteam.placeholder")}
            value={name}
            onChange={(e) => setName(e.target.value)}
          />
        </label>
        {create.error !== null && <p role="alert">{localizedError(create.error.message, locale)}</p>}
        <button type="submit" className="auth-btn primary" data-testid="newteam-create" disabled={busy || name.trim() === ""}>
          {translate(locale, "newteam.create")}
        </button>
      </form>
    </div>
  );
}
