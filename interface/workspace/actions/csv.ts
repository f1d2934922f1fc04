// "Importer CSV" and "CSV" in the list's tool bar.

import { MESSAGE_IMPORT_REFUSE, TYPES_ACCEPTES_CSV } from '../../csv';
import { exporterCsv, importerCsv } from '../echanges';
import type { ActionEspace } from './types';

const ID_CHOIX = 'vorela-choix-csv';

// One import at a time: its button stays disabled until the last row.
let importEnCours = false;

/**
 * Opens the system's file chooser for a CSV file: the chosen file, or null
 * when the choice is cancelled. Each choice uses a fresh, empty chooser, so
 * that the same file can be chosen again.
 */
function choisirFichierCsv(): Promise<File | null> {
  document.getElementById(ID_CHOIX)?.remove(); // left by a choice whose cancellation was not reported
  return new Promise((ok) => {
    const champ = document.createElement('input');
    champ.type = 'file';
    champ.id = ID_CHOIX;
    champ.accept = TYPES_ACCEPTES_CSV;
    champ.hidden = true;
    champ.setAttribute('aria-label', 'Fichier CSV à importer');
    const fin = (fichier: File | null) => {
      champ.value = '';
      champ.remove();
      ok(fichier);
    };
    champ.addEventListener('change', () => fin(champ.files?.[0] ?? null), { once: true });
    champ.addEventListener('cancel', () => fin(null), { once: true });
    document.body.appendChild(champ);
    champ.click();
  });
}

export const actionsCsv: readonly ActionEspace[] = [
  {
    id: 'importer-csv',
    libelle: 'Importer CSV',
    icone: 'importer',
    emplacement: 'liste',
    visible: (ctx) => ctx.permissions.peutEcrire,
    active: () => !importEnCours,
    async executer(ctx) {
      if (!ctx.permissions.peutEcrire) return ctx.afficherMessage(MESSAGE_IMPORT_REFUSE);
      if (importEnCours) return;
      const fichier = await choisirFichierCsv();
      if (!fichier) return;
      importEnCours = true;
      let resultat: { message: string; importees: number };
      try {
        resultat = await importerCsv({
          module: ctx.module,
          lire: async () => new Uint8Array(await fichier.arrayBuffer()),
          services: ctx.services,
          identifiant: ctx.identifiant,
          formation: ctx.modeFormation,
          peutEcrire: ctx.permissions.peutEcrire,
          progression: ctx.afficherMessage,
        });
      } finally {
        importEnCours = false;
      }
      if (resultat.importees > 0) await ctx.recharger();
      ctx.afficherMessage(resultat.message);
    },
  },
  {
    id: 'exporter-csv',
    libelle: 'CSV',
    icone: 'exporter',
    emplacement: 'liste',
    visible: () => true,
    active: (ctx) => ctx.affichees.length > 0,
    async executer(ctx) {
      if (ctx.affichees.length === 0) return;
      ctx.afficherMessage(await exporterCsv(ctx.module, ctx.affichees));
    },
  },
];
