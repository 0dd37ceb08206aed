export interface BrandLockupProps {
  /** The mark's width and height in pixels. */
  size?: number;
  /** Added to the product name. */
  className?: string;
}

const SMALL_MARK_BELOW_PX = 64;

/** The product mark followed by the product name. */
export function BrandLockup({ size = 24, className }: BrandLockupProps) {
  const src = size < SMALL_MARK_BELOW_PX ? "/logo-mark-sm.svg" : "/logo-mark.svg";
  return (
    <span className="brand-lockup">
      <img className="brand-mark" src={src} width={size} height={size} alt="" aria-hidden="true" draggable={false} />
      <span className={className ? `brand leading-none ${className}` : "brand leading-none"}>Tallowin</span>
    </span>
  );
}
