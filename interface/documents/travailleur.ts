// The documents worker: pdfmake and the faces, laying out and drawing PDFs
// off the page's thread. Loaded as a worker by moteur.ts; a page that cannot
// start workers imports this same file and renders with it on its own
// thread, so the engine is packaged once.

import { rendre } from './moteur-pdfmake';
import {
  NOM_MOTEUR_PAGE,
  rendreRequete,
  requeteEchauffement,
  type MessageDuTravailleur,
  type MessageVersTravailleur,
  type Rendu,
} from './travail';

interface PorteeTravailleur {
  onmessage: ((e: MessageEvent<MessageVersTravailleur>) => void) | null;
  postMessage(m: MessageDuTravailleur, transfert?: Transferable[]): void;
}

const dansUnTravailleur =
  typeof (globalThis as { WorkerGlobalScope?: unknown }).WorkerGlobalScope === 'function' &&
  typeof (globalThis as { document?: unknown }).document === 'undefined';

if (dansUnTravailleur) {
  const portee = globalThis as unknown as PorteeTravailleur;
  // Requests are rendered one after the other, in the order they came.
  let file: Promise<unknown> = Promise.resolve();
  portee.onmessage = (e) => {
    const m = e.data;
    file = file.then(async () => {
      try {
        if ('chauffer' in m) {
          await rendreRequete(rendre, requeteEchauffement());
          return;
        }
        let dernier = -1;
        const { octets, manquants } = await rendreRequete(rendre, m.requete, (fraction) => {
          // One message per whole percent is plenty for the page.
          const pour100 = Math.floor(fraction * 100);
          if (pour100 === dernier) return;
          dernier = pour100;
          portee.postMessage({ type: 'progres', id: m.id, fraction });
        });
        portee.postMessage({ type: 'fini', id: m.id, octets, manquants }, [octets.buffer]);
      } catch (erreur) {
        portee.postMessage({
          type: 'erreur',
          id: m.id,
          message: erreur instanceof Error ? erreur.message : String(erreur),
        });
      }
    });
  };
  portee.postMessage({ type: 'pret' });
} else {
  (globalThis as Record<string, unknown>)[NOM_MOTEUR_PAGE] = rendre;
}

export { rendre as rendreSurPage };
export type { Rendu };
