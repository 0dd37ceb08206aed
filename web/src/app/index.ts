export { AppLayout, type AppLayoutProps } from "./AppLayout.tsx";
export { AppRoot } from "./AppRoot.tsx";
export { AppRoutes, type AppRoutesProps } from "./AppRoutes.tsx";
export { main, pageBootOptions, startPage, type MainEnv } from "./boot.ts";
export { boundaryReport, ErrorScreen, type BoundaryReport, type ErrorScreenProps } from "./ErrorScreen.tsx";
export { guardRedirect, isPublicPath } from "./guards.ts";
export { createQueryClient, queryClient } from "./queryClient.ts";
export { signOut, type SignOutEnv } from "./signOut.ts";
export { hoursSinceActivity, spectatorBannerText } from "./spectatorBanner.ts";
