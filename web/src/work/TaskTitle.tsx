/** A task title as text. */
export function TaskTitle({ title }: { title: string }) {
  return <>{title}</>;
}
