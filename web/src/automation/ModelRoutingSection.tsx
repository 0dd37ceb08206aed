import { useQuery, useQueryClient } from "@tanstack/react-query";
import { Activity, ArrowDownToLine, ArrowUpFromLine, DollarSign } from "lucide-react";
import { apiPath } from "../api/index.ts";
import { useClientDeps, useIsSpectator, useSave } from "../state/index.ts";
import { formatSpend } from "./automationFormat.ts";
import { automationQueries } from "./automationQueries.ts";
import { UsageStatCard } from "./AutomationShared.tsx";
import { routeBody, routeOfTier, tierNames, usageTotals, type RouteFields } from "./modelRouting.ts";
import { RouteTierCard } from "./RouteTierCard.tsx";
import "./automation.css";

const count = (value: number | undefined) => (value ?? 0).toLocaleString();

/** The models tab: a route per workload tier and the reported usage of the last 30 days. */
export function ModelRoutingSection() {
  const client = useQueryClient();
  const { api } = useClientDeps();
  const spectator = useIsSpectator();
  const query = useQuery(automationQueries.models(api.get));
  // One save per tier at a time; a failure leaves that tier's fields as typed.
  const saveRoute = useSave({
    mutationFn: ({ tier, fields }: { tier: string; fields: RouteFields }) => api.put(apiPath`/model-routing/${tier}`, routeBody(fields)),
    itemOf: ({ tier }) => tier,
    onSuccess: () => client.invalidateQueries({ queryKey: automationQueries.models().queryKey }),
  });
  const reply = query.data;
  const totals = usageTotals(reply?.totals);
  const usage = reply?.usage ?? [];

  return (
    <section className="auto-section" aria-label="Model routing">
      <div className="auto-section-head">
        <div>
          <h2>Model routing &amp; real usage</h2>
          <p className="muted">
            Choose a model for each workload tier. Runtimes receive the route recommendation and report provider usage; estimates remain
            visibly labelled as fallback.
          </p>
        </div>
      </div>
      <div className="usage-cards">
        <UsageStatCard icon={<Activity size={14} aria-hidden="true" />} label="Model calls" value={count(totals.events)} />
        <UsageStatCard icon={<ArrowDownToLine size={14} aria-hidden="true" />} label="Input tokens" value={count(totals.inputTokens)} />
        <UsageStatCard icon={<ArrowUpFromLine size={14} aria-hidden="true" />} label="Output tokens" value={count(totals.outputTokens)} />
        <UsageStatCard icon={<DollarSign size={14} aria-hidden="true" />} label="30-day spend" value={formatSpend(totals.costUsd)} />
      </div>
      <div className="auto-list">
        {tierNames(reply).map((tier) => (
          <RouteTierCard
            key={tier}
            tier={tier}
            route={routeOfTier(reply, tier)}
            spectator={spectator}
            saving={saveRoute.busyWith(tier)}
            onSave={(fields) => saveRoute.run({ tier, fields })}
          />
        ))}
      </div>
      <h3 className="auto-subhead">Usage by model (30 days)</h3>
      <div className="table-scroll">
        <table className="auto-table">
          <thead>
            <tr>
              <th>Provider / model</th>
              <th>Tier</th>
              <th>Source</th>
              <th>Calls</th>
              <th>Input</th>
              <th>Output</th>
              <th>Cached</th>
              <th>Cost</th>
            </tr>
          </thead>
          <tbody>
            {usage.length === 0 ? (
              <tr>
                <td colSpan={8} className="muted">
                  Usage will appear after the next agent run.
                </td>
              </tr>
            ) : (
              usage.map((row) => (
                <tr key={`${row.provider}/${row.model}/${row.routeTier ?? ""}/${row.source}`}>
                  <td>
                    <strong>{row.provider}</strong> / <span className="muted">{row.model}</span>
                  </td>
                  <td>{row.routeTier ?? "—"}</td>
                  <td className={row.source === "reported" ? "tone-ok" : "tone-warn"}>{row.source}</td>
                  <td>{count(row.events)}</td>
                  <td>{count(row.inputTokens)}</td>
                  <td>{count(row.outputTokens)}</td>
                  <td>{count(row.cachedInputTokens)}</td>
                  <td>{formatSpend(row.costUsd)}</td>
                </tr>
              ))
            )}
          </tbody>
        </table>
      </div>
    </section>
  );
}
