import { memo, useMemo, type MouseEvent } from "react";
import { useNavigate } from "react-router";
import { ImageCardBlock, messageSegments } from "../render/index.ts";
import type { RenderBody } from "./useMessageRenderer.ts";

export interface MessageBodyProps {
  bodyMd: string;
  render: RenderBody;
}

/** A message's text: rendered Markdown pieces and image-card grids, in order. */
export const MessageBody = memo(function MessageBody({ bodyMd, render }: MessageBodyProps) {
  const segments = useMemo(() => messageSegments(bodyMd, render), [bodyMd, render]);
  const navigate = useNavigate();
  // Chips link to the application's own screens: open them in place, without reloading the page.
  const openOwnLink = (event: MouseEvent<HTMLDivElement>) => {
    if (event.button !== 0 || event.metaKey || event.ctrlKey || event.shiftKey || event.altKey) return;
    const link = (event.target as Element).closest("a");
    const href = link?.getAttribute("href");
    if (!link || !href || link.hasAttribute("target") || !href.startsWith("/") || href.startsWith("//")) return;
    event.preventDefault();
    void navigate(href);
  };
  return (
    <>
      {segments.map((segment, index) =>
        segment.kind === "cards" ? (
          <ImageCardBlock key={index} cards={segment.cards} />
        ) : (
          // The HTML comes from the one renderer and has passed its sanitiser.
          <div key={index} className="msg-body md" onClick={openOwnLink} dangerouslySetInnerHTML={{ __html: segment.html }} />
        ),
      )}
    </>
  );
});
