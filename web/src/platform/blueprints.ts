/** An immutable version of a packaged team. */
export interface TeamBlueprint {
  id: string;
  name: string;
  version: number;
  description: string;
  definitionJson: { agents?: unknown; skills?: unknown; channels?: unknown; workflows?: unknown } | null;
}

/** The counts of what instantiating a blueprint created. */
export interface InstantiatedTeam {
  agents: number;
  channels: number;
  workflows: number;
}

const SIZED = ["agents", "skills", "channels", "workflows"] as const;

/** The sizes of a definition's lists, each with its word; a missing or malformed list counts 0. */
export function blueprintSizes(definition: TeamBlueprint["definitionJson"]): string[] {
  return SIZED.map((key) => {
    const list = definition?.[key];
    return `${Array.isArray(list) ? list.length : 0} ${key}`;
  });
}

export function canExportBlueprint(name: string): boolean {
  return name.trim() !== "";
}

export const INSTANTIATE_QUESTION = "Instantiate this blueprint in the current workspace?";

export function instantiatedText(team: InstantiatedTeam): string {
  return `Created ${team.agents} agents, ${team.channels} channels, and ${team.workflows} workflows.`;
}
