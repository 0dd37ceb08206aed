// The origins a page may call from: the desktop shell's asset scheme and this server's own.
export const APP_ORIGIN = "tallowin-app://localhost";

export class OriginPolicy {
  private readonly origins: ReadonlySet<string>;
  private readonly hosts: ReadonlySet<string>;

  constructor(readonly port: number) {
    this.hosts = new Set([`127.0.0.1:${port}`, `localhost:${port}`]);
    this.origins = new Set([APP_ORIGIN, ...[...this.hosts].map((host) => `http://${host}`)]);
  }

  get ownOrigin(): string {
    return `http://127.0.0.1:${this.port}`;
  }

  isAllowedOrigin(origin: string): boolean {
    return this.origins.has(origin);
  }

  // A request that names another host reached us through a name we do not answer to (for
  // example a DNS-rebound page), so it is refused before anything else.
  isAllowedHost(host: string | undefined): boolean {
    return host !== undefined && this.hosts.has(host.toLowerCase());
  }
}
