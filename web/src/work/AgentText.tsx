/** Text written by members or agents, shown as plain text. */
export function AgentText({ text }: { text: string }) {
  return <>{text}</>;
}
