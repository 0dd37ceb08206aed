/** One change of a task's labels, applied to whatever list is the latest when it is sent. */
export type LabelChange = { readonly add: string } | { readonly remove: string };

/** The labels after a change: an added one at the end unless present, a removed one gone; order kept. */
export function labelsAfter(labels: readonly string[], change: LabelChange): string[] {
  if ("add" in change) return labels.includes(change.add) ? [...labels] : [...labels, change.add];
  return labels.filter((label) => label !== change.remove);
}

/** The labels with a change undone, as far as it changed `before`. */
export function labelsUndone(labels: readonly string[], change: LabelChange, before: readonly string[]): string[] {
  if ("add" in change) return before.includes(change.add) ? [...labels] : labels.filter((label) => label !== change.add);
  if (!before.includes(change.remove) || labels.includes(change.remove)) return [...labels];
  // Back where it was among the labels that were before it.
  const index = before.indexOf(change.remove);
  const at = labels.filter((label) => {
    const was = before.indexOf(label);
    return was !== -1 && was < index;
  }).length;
  return [...labels.slice(0, at), change.remove, ...labels.slice(at)];
}

/** What makes two changes the same press, so a second one while the first saves is not sent. */
export function labelChangeKey(change: LabelChange): string {
  return "add" in change ? `add:${change.add}` : `remove:${change.remove}`;
}
