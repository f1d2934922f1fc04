// The automatic-copy services with the store, as one script that defines
// `window.VorelaCopies`.

import { construirePaquet } from '../paquet';

export function paquetCopies(): Promise<string> {
  return construirePaquet('VorelaCopies', [
    ['{ servicesCopiesLocaux, texteCopieDuMagasin, restaurerTexteCopie }', 'interface/copies/index.ts'],
    ['{ commandesCopies }', 'interface/bridge/index.ts'],
    ['{ lireToutesFiches, ouvrirBase }', 'interface/store/index.ts'],
    ['{ TABLES_MODULES }', 'interface/catalogue/index.ts'],
  ]);
}
