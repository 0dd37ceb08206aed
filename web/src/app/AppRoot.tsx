import { QueryClientProvider } from "@tanstack/react-query";
import { BrowserRouter } from "react-router";
import { AppRoutes } from "./AppRoutes.tsx";
import { queryClient } from "./queryClient.ts";

/**
 * The server-state cache and the browser-history router around the routes. Navigations are not
 * transitions, so one committed from outside an event (a deep link) takes effect at once and the
 * screen being left, such as the index's redirect, cannot navigate after it.
 */
export function AppRoot() {
  return (
    <QueryClientProvider client={queryClient}>
      <BrowserRouter useTransitions={false}>
        <AppRoutes />
      </BrowserRouter>
    </QueryClientProvider>
  );
}
