// "Importer CSV" and "CSV" in the list's tool bar.

import { h } from 'preact';
import { MESSAGE_CSV_TROP_GROS, MESSAGE_IMPORT_REFUSE, TAILLE_MAX_FICHIER, TYPES_ACCEPTES_CSV } from '../../csv';
import { ApercuImport } from '../ApercuImport';
import { analyserCsv, enregistrerCsv, exporterCsv, type DemandeImport } from '../echanges';
import type { ActionEspace, ContexteAction } from './types';

const MESSAGE_APERCU = "Aperçu de l'import : vérifiez les colonnes et les lignes, puis confirmez.";
const MESSAGE_IMPORT_ANNULE = "Import CSV annulé : rien n'a été enregistré.";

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

/** The import of a chosen file: read and analysed, shown in the preview, saved once confirmed. */
async function importer(ctx: ContexteAction, fichier: File): Promise<void> {
  if (fichier.size > TAILLE_MAX_FICHIER) return ctx.afficherMessage(MESSAGE_CSV_TROP_GROS);
  importEnCours = true;
  const demande: DemandeImport = {
    module: ctx.module,
    lire: async () => new Uint8Array(await fichier.arrayBuffer()),
    services: ctx.services,
    identifiant: ctx.identifiant,
    formation: ctx.modeFormation,
    peutEcrire: ctx.permissions.peutEcrire,
    devise: ctx.devise,
    progression: ctx.afficherMessage,
  };
  let a;
  try {
    a = await analyserCsv(demande);
  } catch (e) {
    importEnCours = false;
    throw e;
  }
  if (!a.ok) {
    importEnCours = false;
    return ctx.afficherMessage(a.message);
  }
  ctx.afficherMessage(MESSAGE_APERCU);
  const { analyse } = a;
  ctx.ouvrirModale(
    h(ApercuImport, {
      module: ctx.module,
      analyse,
      nomFichier: fichier.name,
      devise: ctx.devise,
      onAnnuler: () => {
        importEnCours = false;
        ctx.fermerModale();
        ctx.afficherMessage(MESSAGE_IMPORT_ANNULE);
      },
      onAbandon: () => {
        importEnCours = false;
      },
      onImporter: async (avecDoublons, progression) => {
        let resultat: { message: string; importees: number };
        try {
          resultat = await enregistrerCsv(
            {
              ...demande,
              progression: (ligne) => {
                progression(ligne);
                ctx.afficherMessage(ligne);
              },
            },
            analyse,
            avecDoublons,
          );
        } finally {
          importEnCours = false;
        }
        ctx.fermerModale();
        if (resultat.importees > 0) await ctx.recharger();
        ctx.afficherMessage(resultat.message);
      },
    }),
  );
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
      await importer(ctx, fichier);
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
