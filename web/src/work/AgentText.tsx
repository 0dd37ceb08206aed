import { scrubAgentText } from "../render/index.ts";

/** Text written by members or agents, with internal ids, paths and local addresses put in plain words. */
export function AgentText({ text }: { text: string }) {
  return <>{scrubAgentText(text)}</>;
}
