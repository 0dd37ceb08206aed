import { useState, type ReactNode } from "react";
import { EmptyState } from "./AutomationShared.tsx";
import "./automation.css";

export interface RegistrySectionProps<Item> {
  /** The section's accessible name. */
  label: string;
  /** The title, its description and the section's own action. */
  head: ReactNode;
  /** Drawn between the head and the list: an open add form, a one-time notice. */
  children?: ReactNode;
  loading: boolean;
  loadingText: string;
  emptyText: string;
  items: readonly Item[];
  renderItem: (item: Item) => ReactNode;
  listClassName?: string;
}

/** A registry of records: its head, what is being added, then the records, or why there are none. */
export function RegistrySection<Item>(props: RegistrySectionProps<Item>) {
  const { label, head, children, loading, loadingText, emptyText, items, renderItem, listClassName = "auto-list" } = props;
  return (
    <section className="auto-section" aria-label={label}>
      {head}
      {children}
      {loading ? (
        <EmptyState text={loadingText} />
      ) : items.length === 0 ? (
        <EmptyState text={emptyText} />
      ) : (
        <div className={listClassName}>{items.map(renderItem)}</div>
      )}
    </section>
  );
}

/** A registry's add form: whether it is open, and the fields typed so far. */
export function useAddForm<Form extends object>(initial: Form) {
  const [open, setOpen] = useState(false);
  const [form, setForm] = useState(initial);
  return {
    open,
    form,
    setOpen,
    toggle: () => setOpen((current) => !current),
    edit: (fields: Partial<Form>) => setForm((current) => ({ ...current, ...fields })),
    replace: setForm,
  };
}
