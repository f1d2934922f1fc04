// The backup flows with the store and the bridge, as one script that defines
// `window.VorelaSauvegarde`.

import { construirePaquet } from '../paquet';

export function paquetSauvegarde(): Promise<string> {
  return construirePaquet('VorelaSauvegarde', [
    ['{ exporterSauvegarde, restaurerSauvegarde, servicesSauvegardeLocaux }', 'interface/backup/sauvegarde.ts'],
    ['{ exporterPaquet, importerPaquet, servicesPaquetLocaux }', 'interface/backup/paquet.ts'],
    ['{ lireToutesFiches, structureParDefaut, ouvrirBase }', 'interface/store/index.ts'],
    ['{ TABLES_MODULES }', 'interface/catalogue/index.ts'],
  ]);
}
