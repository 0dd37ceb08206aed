/** Receives a sign-in proof that arrived by deep link, with the user code it belongs to. */
export type LoginProofHandler = (userCode: string, proof: string) => void;

let installedHandler: LoginProofHandler | null = null;

/** Installs the one proof receiver; the remover removes it only while it is still the installed one. */
export function setLoginProofHandler(handler: LoginProofHandler): () => void {
  installedHandler = handler;
  return () => {
    if (installedHandler === handler) installedHandler = null;
  };
}

/** Hands a proof to the installed receiver; without one the proof is dropped. */
export function offerLoginProof(userCode: string, proof: string): void {
  installedHandler?.(userCode, proof);
}
