// The store (with the crypto helpers) as one script that defines
// `window.VorelaStore`. Shared by the store's end-to-end test and its
// benchmark, which inject it into a page of the running host.

import { construirePaquet } from '../paquet';

declare global {
  interface Window {
    /** The bundle below, once injected. */
    VorelaStore: typeof import('../../interface/store') &
      typeof import('../../interface/access') & {
        deriverEmpreinteNoble: typeof import('../../interface/crypto/crypto').deriverEmpreinteNoble;
      };
  }
}

let enCache: Promise<string> | null = null;

export function paquetStockage(): Promise<string> {
  enCache ??= construirePaquet('VorelaStore', [
    ['*', 'interface/store/index.ts'],
    ['{ deriverEmpreinte, genererSelHex, nouvelUuid, permissionsDuRole }', 'interface/access/index.ts'],
    ['{ deriverEmpreinteNoble }', 'interface/crypto/crypto.ts'],
  ]);
  return enCache;
}
