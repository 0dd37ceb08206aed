/** The key code browsers give every key an input method takes; WebKitGTK gives it to the Enter that commits a syllable. */
const IME_KEY_CODE = 229;

/** The parts of a key event that tell whether an input method has it (a DOM `KeyboardEvent` has both). */
export interface ComposingKey {
  readonly isComposing: boolean;
  readonly keyCode: number;
}

/** Whether the key belongs to an input method's composition, so it must not trigger an action. */
export function isImeComposing(event: ComposingKey): boolean {
  return event.isComposing || event.keyCode === IME_KEY_CODE;
}
