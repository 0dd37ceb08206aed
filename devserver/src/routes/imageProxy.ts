import { proxiedImages } from "../fileFixtures.ts";
import { failure } from "../http/reply.ts";
import { viewerRoute, type ApiRouter } from "./context.ts";
import { userFileHeaders } from "./files.ts";

// The image proxy of the image cards. This stand-in never goes outside: it answers the few
// addresses of its fixtures and 404 for every other one.
export function addImageProxyRoutes(router: ApiRouter): void {
  router.add(
    "GET",
    "/image-proxy",
    viewerRoute(({ url }) => {
      const address = url.searchParams.get("url");
      if (address === null || address === "") return failure(400, "validation");
      const image = proxiedImages.get(address);
      if (!image) return failure(404, "not_found");
      return {
        status: 200,
        raw: { contentType: image.contentType, data: image.data() },
        headers: userFileHeaders(image.contentType, address.split("/").at(-1) ?? "image"),
      };
    }),
  );
}
