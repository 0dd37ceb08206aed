import { Navigate } from "react-router";
import { useConversations } from "../state/index.ts";
import { indexTarget } from "./indexTarget.ts";

/** The signed-in index: the first channel, or the how-it-works page without one; the history entry is replaced. */
export function IndexRedirect() {
  const query = useConversations();
  const target = indexTarget(query.status === "success" ? { status: "success", conversations: query.data } : { status: query.status });
  return target === null ? null : <Navigate to={target} replace />;
}
