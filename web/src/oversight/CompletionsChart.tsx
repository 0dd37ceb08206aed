import { agentColor, chartColumns, type AgentEntry, type SeriesDay } from "./analyticsRules.ts";
import "./analytics.css";

/** Tasks completed per day as stacked SVG columns, one colour per agent. */
export function CompletionsChart({ series, agents }: { series: readonly SeriesDay[]; agents: readonly AgentEntry[] }) {
  const columns = chartColumns(series, agents);
  return (
    <>
      <div className="ana-chart" role="img" aria-label="Daily task completions, stacked by agent">
        {columns.map((column) => {
          let stacked = 0;
          return (
            <div key={column.date} className="ana-col" title={column.tooltip} data-testid="ana-col">
              <svg className="ana-col-bars" viewBox="0 0 10 100" preserveAspectRatio="none" aria-hidden="true">
                {column.bars.map((bar) => {
                  stacked += bar.heightPct;
                  return <rect key={bar.agentId} x="0" y={100 - stacked} width="10" height={bar.heightPct} style={{ fill: bar.color }} />;
                })}
              </svg>
              <span className="ana-col-label">{column.label}</span>
            </div>
          );
        })}
      </div>
      {agents.length > 0 && (
        <div className="ana-legend">
          {agents.map((agent, index) => (
            <span key={agent.id} className="ana-legend-item">
              <svg className="ana-swatch" viewBox="0 0 10 10" aria-hidden="true">
                <rect width="10" height="10" rx="2" style={{ fill: agentColor(index) }} />
              </svg>
              @{agent.handle}
            </span>
          ))}
        </div>
      )}
    </>
  );
}
