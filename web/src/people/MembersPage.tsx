import { useQueryClient } from "@tanstack/react-query";
import { Mail, MessageSquare } from "lucide-react";
import { useEffect, useState } from "react";
import { useNavigate, useSearchParams } from "react-router";
import { AddAgentDialog } from "../agents/index.ts";
import { textOf } from "../api/index.ts";
import { scrubAgentText } from "../render/index.ts";
import {
  agentQueries,
  conversationQueries,
  memberQueries,
  StatusLine,
  uiStore,
  useAccountServiceMode,
  useConversations,
  useIsSpectator,
  useMe,
  useMembers,
  useUiStore,
  type MemberRecord,
} from "../state/index.ts";
import { Avatar, Button } from "../ui/index.ts";
import { InviteDialog } from "./InviteDialog.tsx";
import { listAgentAvatarStatus, matchingAgents, matchingPeople } from "./memberSearch.ts";
import "./members.css";
import "./people.css";

type Tab = "people" | "agents";

const BOT_INVITE = "/bots?invite=1";

/** The team's people and agents with search, invitation and the entry to adding an agent. */
export function MembersPage() {
  const { data: members } = useMembers();
  const { data: me } = useMe();
  const { data: conversations } = useConversations();
  const spectating = useIsSpectator();
  const accountService = useAccountServiceMode();
  const navigate = useNavigate();
  const client = useQueryClient();
  const [params] = useSearchParams();
  const [tab, setTab] = useState<Tab>("people");
  const [search, setSearch] = useState("");
  const [inviting, setInviting] = useState(false);
  const [addingAgent, setAddingAgent] = useState(params.get("add") === "agent");

  useEffect(() => {
    if (accountService && addingAgent) {
      // eslint-disable-next-line react-hooks/set-state-in-effect -- the account service adds bots elsewhere: the dialog closes as the page leaves for it
      setAddingAgent(false);
      void navigate(BOT_INVITE, { replace: true });
    }
  }, [accountService, addingAgent, navigate]);

  const people = members?.humans ?? [];
  const agents = members?.agents ?? [];
  const channels = (conversations ?? []).filter((conversation) => conversation.kind === "channel");

  const addAgent = () => {
    if (accountService) void navigate(BOT_INVITE);
    else setAddingAgent(true);
  };

  const openCreated = (agentId: string) => {
    for (const queryKey of [memberQueries.list().queryKey, agentQueries.list().queryKey, conversationQueries.list().queryKey]) {
      void client.invalidateQueries({ queryKey });
    }
    setAddingAgent(false);
    void navigate(`/agents/${encodeURIComponent(agentId)}`);
  };

  return (
    <div className="members-page">
      <header className="members-head">
        <div>
          <h1 className="page-title">Members</h1>
          <p className="members-count">
            {people.length} people · {agents.length} agents
          </p>
        </div>
        {!spectating && (
          <div className="members-head-actions">
            <Button size="normal" onClick={() => setInviting(true)}>
              Invite teammate
            </Button>
            <Button variant="primary" size="normal" onClick={addAgent}>
              Add agent
            </Button>
          </div>
        )}
      </header>
      <div className="members-toolbar">
        <div className="seg" role="tablist" aria-label="Members">
          {(["people", "agents"] as const).map((value) => (
            <button
              key={value}
              type="button"
              role="tab"
              className="seg-opt"
              aria-selected={tab === value}
              aria-pressed={tab === value}
              onClick={() => setTab(value)}
            >
              {value === "people" ? "People" : "Agents"}{" "}
              <span className="members-tab-count">{value === "people" ? people.length : agents.length}</span>
            </button>
          ))}
        </div>
        <input
          className="filter-field"
          type="search"
          placeholder={tab === "people" ? "Search people…" : "Search agents…"}
          aria-label={tab === "people" ? "Search people" : "Search agents"}
          value={search}
          onChange={(event) => setSearch(event.target.value)}
        />
      </div>
      {tab === "people" ? (
        <PeopleList people={matchingPeople(people, search)} myMemberId={me?.memberId} spectating={spectating} />
      ) : (
        <AgentList agents={matchingAgents(agents, search)} />
      )}
      {inviting && <InviteDialog onClose={() => setInviting(false)} />}
      {addingAgent && !accountService && (
        <AddAgentDialog channels={channels} onClose={() => setAddingAgent(false)} onCreated={openCreated} />
      )}
    </div>
  );
}

function PeopleList({
  people,
  myMemberId,
  spectating,
}: {
  people: readonly MemberRecord[];
  myMemberId: string | undefined;
  spectating: boolean;
}) {
  const presence = useUiStore((state) => state.presence);
  const navigate = useNavigate();
  if (people.length === 0) return <p className="members-empty muted">No people match.</p>;
  return (
    <ul className="members-list">
      {people.map((person) => {
        const own = person.memberId === myMemberId;
        const email = textOf(person["email"]);
        return (
          <li key={person.memberId} className="member-row" data-testid="member-row">
            <button
              type="button"
              className="member-avatar-btn"
              title="Open profile"
              onClick={() => uiStore.getState().openDetails(person.memberId)}
            >
              <Avatar
                name={person.name}
                size="md"
                status={presence[person.memberId] ?? "offline"}
                photoUrl={textOf(person["avatarUrl"]) || null}
              />
            </button>
            <div className="member-text">
              <div className="member-name-line">
                <span className="member-name">{person.name}</span>
                {own && <span className="member-you">you</span>}
                <span className="member-handle">@{person.handle}</span>
              </div>
              <StatusLine user={person} />
              {!spectating && email !== "" && (
                <span className="member-email">
                  <Mail size={12} aria-hidden="true" />
                  {email}
                </span>
              )}
            </div>
            {!own && (
              <Button
                className="member-hover-btn"
                title="Open DM"
                onClick={() => void navigate(`/d/${encodeURIComponent(person.memberId)}`)}
              >
                <MessageSquare size={14} aria-hidden="true" />
                Message
              </Button>
            )}
          </li>
        );
      })}
    </ul>
  );
}

function AgentList({ agents }: { agents: readonly MemberRecord[] }) {
  const navigate = useNavigate();
  if (agents.length === 0) return <p className="members-empty muted">No agents yet. Provision one to get started.</p>;
  return (
    <ul className="members-list">
      {agents.map((agent) => {
        const agentId = textOf(agent["id"]);
        const title = textOf(agent["title"]);
        const kind = textOf(agent["agentKind"]);
        const status = textOf(agent["status"]);
        const brief = scrubAgentText(textOf(agent["brief"]));
        const page = `/agents/${encodeURIComponent(agentId)}`;
        const dm = `/d/${encodeURIComponent(agent.memberId)}`;
        return (
          <li key={agent.memberId} className="member-row agent" data-testid="agent-row" onClick={() => void navigate(page)}>
            <button
              type="button"
              className="member-avatar-btn"
              title="Open profile"
              onClick={(event) => {
                event.stopPropagation();
                uiStore.getState().openDetails(agent.memberId);
              }}
            >
              <Avatar name={agent.name} agent size="md" status={listAgentAvatarStatus(agent["status"])} />
            </button>
            <div className="member-text">
              <div className="member-name-line">
                <span className="member-name">{agent.name}</span>
                <span className="member-handle">@{agent.handle}</span>
                {title !== "" && <span className="member-title">· {title}</span>}
              </div>
              <div className="member-meta">{[kind, status].filter((part) => part !== "").join(" · ")}</div>
              {brief !== "" && <p className="member-brief">{brief}</p>}
            </div>
            <div className="member-hover-actions">
              <Button
                className="member-hover-btn"
                title="Open DM"
                onClick={(event) => {
                  event.stopPropagation();
                  void navigate(dm);
                }}
              >
                DM
              </Button>
              <Button
                className="member-hover-btn"
                title="Open agent page"
                onClick={(event) => {
                  event.stopPropagation();
                  void navigate(page);
                }}
              >
                Open
              </Button>
            </div>
          </li>
        );
      })}
    </ul>
  );
}
