import type { ButtonHTMLAttributes } from "react";

export interface ButtonProps extends Omit<ButtonHTMLAttributes<HTMLButtonElement>, "className"> {
  /** "primary" for the one action a form or dialog is for. */
  tone?: "plain" | "primary";
}

/** A dialog's or form's button, of the size the labelled fields beside it have. */
export function Button({ tone = "plain", type = "button", ...props }: ButtonProps) {
  return <button {...props} type={type} className={tone === "primary" ? "btn md primary" : "btn md"} />;
}
