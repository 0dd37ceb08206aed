export { PlatformPage } from "./PlatformPage.tsx";
export { platformQueries } from "./platformQueries.ts";
