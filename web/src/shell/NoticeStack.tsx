import { useEffect } from "react";
import type { StoreApi } from "zustand/vanilla";
import { currentLocale, translate, type Locale } from "../i18n/index.ts";
import { shellStore, type ShellState } from "./shellStore.ts";
import { useShellStore } from "./useShellStore.ts";
import "./notices.css";

/** How long a transient notice stays after it was set or changed. */
export const NOTICE_MS = 6000;

interface NoticeItem {
  key: string;
  text: string;
  dismiss: () => void;
}

export interface NoticeStackProps {
  store?: StoreApi<ShellState>;
  locale?: Locale;
}

/** The keychain warning (until dismissed) and the current transient notice. */
export function NoticeStack({ store = shellStore, locale = currentLocale() }: NoticeStackProps) {
  const secretDown = useShellStore((state) => state.secretDown, store);
  const notice = useShellStore((state) => state.notice, store);

  useEffect(() => {
    if (notice === null) return;
    const timer = setTimeout(() => store.getState().setNotice(null), NOTICE_MS);
    return () => clearTimeout(timer);
  }, [notice, store]);

  const items: NoticeItem[] = [];
  if (secretDown) {
    items.push({
      key: "secretDown",
      text: translate(locale, "shell.secretDown"),
      dismiss: () => store.getState().setSecretDown(false),
    });
  }
  if (notice !== null) {
    items.push({
      key: notice,
      text: translate(locale, `shell.notice.${notice}`),
      dismiss: () => store.getState().setNotice(null),
    });
  }
  if (items.length === 0) return null;

  const dismissLabel = translate(locale, "shell.dismiss");
  return (
    <div className="shell-notices" role="status">
      {items.map((item) => (
        <div key={item.key} className="shell-notice">
          <span>{item.text}</span>
          <button type="button" aria-label={dismissLabel} onClick={item.dismiss}>
            ×
          </button>
        </div>
      ))}
    </div>
  );
}
