import type { ReactNode } from "react";

/** One of the access tab's boxes, named by its title. */
export function AccessBox({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="auto-card access-box" aria-label={title}>
      <h3>{title}</h3>
      {children}
    </section>
  );
}
