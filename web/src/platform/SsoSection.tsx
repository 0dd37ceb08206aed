import { AccessBox } from "./AccessBox.tsx";
import { SSO_MISSING_TEXT, ssoLine, type EnterpriseOverview } from "./enterprise.ts";

/** The workspace's single sign-on, or how to set it up. */
export function SsoSection({ sso }: { sso: EnterpriseOverview["sso"] }) {
  return (
    <AccessBox title="OIDC SSO">
      {sso === null ? (
        <p className="muted">{SSO_MISSING_TEXT}</p>
      ) : (
        <>
          <p>{sso.issuer}</p>
          <p className="muted">{ssoLine(sso)}</p>
        </>
      )}
    </AccessBox>
  );
}
