import type { AnchorHTMLAttributes, ButtonHTMLAttributes } from "react";
import { Link, type LinkProps } from "react-router";

/** Framed: "primary" for the one action a form, card or dialog is for, "secondary" for the others, "danger" for one that destroys. */
type FramedVariant = "primary" | "secondary" | "danger";

/** Frameless: "toolbar" for a button in a head or a bar, "icon" for a small one that holds only an icon. */
type FramelessVariant = "toolbar" | "icon";

/**
 * The height of a framed button: "compact" in rows, cards and bars, "normal" on its own in a page,
 * "field" beside labelled fields (a form's or a dialog's foot).
 */
type ButtonSize = "compact" | "normal" | "field";

/** What a button is for, which sets its look; a compact secondary button unless told. */
export type ButtonLook =
  | {
      variant?: FramedVariant;
      size?: ButtonSize;
      /** Shrinks a little while pressed. */
      shrinkOnPress?: boolean;
      /** A screen's own class beside the look. */
      className?: string | undefined;
    }
  | { variant: FramelessVariant; size?: never; shrinkOnPress?: never; className?: string | undefined };

const sizeClasses: Readonly<Record<ButtonSize, string | null>> = { compact: "sm", normal: null, field: "md" };

const framedClasses: Readonly<Record<FramedVariant, string | null>> = {
  primary: "primary",
  secondary: null,
  danger: "danger",
};

/** The classes of the style sheet that draw a look. */
export function buttonClassName(look: ButtonLook): string {
  const classes =
    look.variant === "toolbar"
      ? ["tb-btn"]
      : look.variant === "icon"
        ? ["ghost-btn"]
        : [
            "btn",
            sizeClasses[look.size ?? "compact"],
            framedClasses[look.variant ?? "secondary"],
            look.shrinkOnPress === true ? "btn-scale" : null,
          ];
  if (look.className !== undefined && look.className !== "") classes.push(look.className);
  return classes.filter((name) => name !== null).join(" ");
}

/** Splits a component's props into its look and the rest, which go to the element. */
function splitLook<T extends ButtonLook>({ variant, size, shrinkOnPress, className, ...rest }: T) {
  return { look: { variant, size, shrinkOnPress, className } as ButtonLook, rest };
}

export type ButtonProps = Omit<ButtonHTMLAttributes<HTMLButtonElement>, "className"> & ButtonLook;

/** A button; a plain "button" unless told it submits. */
export function Button({ type = "button", ...props }: ButtonProps) {
  const { look, rest } = splitLook(props);
  return <button {...rest} type={type} className={buttonClassName(look)} />;
}

export type ButtonLinkProps =
  | (Omit<LinkProps, "className"> & ButtonLook)
  | (Omit<AnchorHTMLAttributes<HTMLAnchorElement>, "className"> & { href: string; to?: never } & ButtonLook);

/** A link that looks like a button: `to` for a page of the application, `href` for a file or another site. */
export function ButtonLink(props: ButtonLinkProps) {
  if (props.to === undefined) {
    const { look, rest } = splitLook(props);
    return <a {...rest} className={buttonClassName(look)} />;
  }
  const { look, rest } = splitLook(props);
  return <Link {...rest} className={buttonClassName(look)} />;
}
