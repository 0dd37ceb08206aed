import { ImageOff } from "lucide-react";
import { useCallback, useState } from "react";
import { cardHref, cardLabel, type ImageCardRecord } from "./imageCards.ts";
import { useCardSource, type CardState } from "./useCardSource.ts";
import "./imageCards.css";

export interface ImageCardProps {
  card: ImageCardRecord;
  src: string;
  state: CardState;
  onLoad: () => void;
  onError: () => void;
}

/** One framed picture linking to its page, with its title and source underneath. */
export function ImageCard({ card, src, state, onLoad, onError }: ImageCardProps) {
  const label = cardLabel(card);
  return (
    <a className="imgcard" href={cardHref(card)} target="_blank" rel="noopener noreferrer" title={label}>
      <span className={`imgcard-frame ${state}`}>
        {state === "failed" ? (
          <span className="imgcard-failed">
            <ImageOff size={18} aria-hidden="true" />
            Image unavailable
          </span>
        ) : src !== "" ? (
          <img src={src} alt={label} loading="lazy" decoding="async" referrerPolicy="no-referrer" onLoad={onLoad} onError={onError} />
        ) : null}
      </span>
      {card.title !== undefined || card.source !== undefined ? (
        <span className="imgcard-meta">
          {card.title !== undefined ? <span className="imgcard-title">{card.title}</span> : null}
          {card.source !== undefined ? <span className="imgcard-source">{card.source}</span> : null}
        </span>
      ) : null}
    </a>
  );
}

function ImageCardItem({ card }: { card: ImageCardRecord }) {
  const [state, setState] = useState<CardState>("loading");
  const failed = useCallback(() => setState("failed"), []);
  const src = useCardSource(card.url, failed);
  return <ImageCard card={card} src={src} state={state} onLoad={() => setState("ok")} onError={failed} />;
}

export interface ImageCardBlockProps {
  cards: readonly ImageCardRecord[];
}

/** The grid of an image-cards block. */
export function ImageCardBlock({ cards }: ImageCardBlockProps) {
  if (cards.length === 0) return null;
  return (
    <div className={cards.length === 1 ? "imgcards single" : "imgcards"}>
      {cards.map((card) => (
        <ImageCardItem key={card.url} card={card} />
      ))}
    </div>
  );
}
