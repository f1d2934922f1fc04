// The main device's sharing (store, snapshot, cycle, host commands) for a page
// of the running host, as one script defining `window.VorelaPartage`.

import { construirePaquet } from '../paquet';

export function paquetPartage(): Promise<string> {
  return construirePaquet('VorelaPartage', [
    ['*', 'interface/store/index.ts'],
    ['{ Partage }', 'interface/team/partage.ts'],
    ['{ creerConstructeurSnapshot }', 'interface/team/snapshot.ts'],
    ['{ creerCommandesPartage }', 'interface/bridge/wifi.ts'],
    ['{ environnementPage }', 'interface/bridge/environnement.ts'],
    ['{ PBKDF2_WASM_BASE64 }', 'interface/crypto/pbkdf2Wasm.ts'],
  ]);
}
