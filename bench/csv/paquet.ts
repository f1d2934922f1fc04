// The store, the CSV logic and the workspace's CSV operations as one script
// that defines `window.VorelaCsv`, injected into a page of the running host.

import { construirePaquet } from '../paquet';

declare global {
  interface Window {
    VorelaCsv: typeof import('../../interface/store') &
      typeof import('../../interface/csv') &
      typeof import('../../interface/workspace/echanges') & {
        servicesLocaux: typeof import('../../interface/workspace/services').servicesLocaux;
        module1: typeof import('../../interface/catalogue').module1;
        evaluerChampsCalcules: typeof import('../../interface/catalogue').evaluerChampsCalcules;
        champNumero: typeof import('../../interface/catalogue').champNumero;
        texteEnBase64: typeof import('../../interface/bridge').texteEnBase64;
      };
  }
}

export function paquetCsv(): Promise<string> {
  return construirePaquet('VorelaCsv', [
    ['*', 'interface/store/index.ts'],
    ['*', 'interface/csv/index.ts'],
    ['*', 'interface/workspace/echanges.ts'],
    ['{ servicesLocaux }', 'interface/workspace/services.ts'],
    ['{ module1, evaluerChampsCalcules, champNumero }', 'interface/catalogue/index.ts'],
    ['{ texteEnBase64 }', 'interface/bridge/index.ts'],
  ]);
}
