import { useClientDeps } from "../state/index.ts";
import { AUDIT_EXPORT_PATH, auditFileName } from "./enterprise.ts";
import type { PlatformDialogs } from "./platformDialogs.ts";
import { useAccessAction } from "./useAccessAction.ts";

export interface AuditExportProps {
  dialogs: PlatformDialogs;
  /** How the export is saved. */
  saveFile: (blob: Blob, fileName: string) => void;
}

const EXPORT_AUDIT = "Export audit CSV";

/** The audit export: fetched with the session (a bearer token or the cookie), then saved from the page's own data. */
export function AuditExport({ dialogs, saveFile }: AuditExportProps) {
  const { api } = useClientDeps();
  const { pending, attempt } = useAccessAction(dialogs);
  const exportAudit = () =>
    attempt(EXPORT_AUDIT, async () => {
      const csv = await api.getText(AUDIT_EXPORT_PATH);
      saveFile(new Blob([csv], { type: "text/csv" }), auditFileName(new Date()));
    });
  return (
    <button type="button" className="link-button" disabled={pending.has(EXPORT_AUDIT)} onClick={exportAudit}>
      Export audit CSV
    </button>
  );
}
