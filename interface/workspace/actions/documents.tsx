// Document actions of the module workspace: preview, print and PDF of the
// list and of one record, the blank form, and the selection's PDF.

import { useState } from 'preact/hooks';
import {
  DocumentPreview,
  FORMAT_COURT,
  executerAction,
  exporterPdf,
  genererPdf,
  imprimerDocument,
  nomFichierDocument,
  nomFichierPartage,
  pdfFicheVierge,
  requeteFiche,
  requeteListe,
  type DocumentRequest,
} from '../../documents';
import { structureSurDefauts, type Orientation } from '../../store';
import type { ValeursFiche } from '../../catalogue';
import { partagerWhatsApp } from '../echanges';
import type { ActionEspace, ContexteAction } from './types';

type Genre = 'fiche' | 'liste';

function structure(ctx: ContexteAction) {
  return ctx.structure ?? structureSurDefauts(null);
}

/** The request of a record sheet or of a list report, in an orientation. */
function requete(
  ctx: ContexteAction,
  genre: Genre,
  fiches: readonly ValeursFiche[],
  titre: string,
  o: Orientation,
): DocumentRequest {
  if (genre === 'fiche') return requeteFiche(ctx.module, fiches[0], structure(ctx), o);
  return requeteListe(
    ctx.module,
    fiches,
    structure(ctx),
    o,
    ctx.services.lireAgencementTable(ctx.module.id),
    titre,
    ctx.sousTitreListe,
  );
}

/** Rows from which a PDF's progress is shown as it is made. */
const LIGNES_AVEC_PROGRES = 200;
/** Steps of the progress shown, in percent. */
const PAS_PROGRES = 10;

async function exporter(ctx: ContexteAction, r: DocumentRequest, o: Orientation, ouvrirApres = false): Promise<string> {
  ctx.afficherMessage(
    'Enregistrement du PDF ' + FORMAT_COURT[o] + (r.lignes.length > 1 ? ' (' + r.lignes.length + ' lignes)' : '') + '…',
  );
  await new Promise((ok) => requestAnimationFrame(() => setTimeout(ok, 0)));
  // A long list takes a while: its progress replaces the message, one step at a time.
  let pas = 0;
  const suivi =
    r.lignes.length >= LIGNES_AVEC_PROGRES
      ? (fraction: number) => {
          const atteint = Math.floor((fraction * 100) / PAS_PROGRES);
          if (atteint <= pas || atteint * PAS_PROGRES >= 100) return;
          pas = atteint;
          ctx.afficherMessage('Préparation du PDF… ' + atteint * PAS_PROGRES + ' %');
        }
      : undefined;
  const message = await executerAction('export', o, () =>
    exporterPdf(r, nomFichierDocument(ctx.module.id, o), ouvrirApres, undefined, suivi),
  );
  ctx.afficherMessage(message);
  return message;
}

async function imprimer(ctx: ContexteAction, r: DocumentRequest, o: Orientation): Promise<string> {
  const message = await executerAction('impression', o, () => imprimerDocument(r));
  ctx.afficherMessage(message);
  return message;
}

/** The viewer over the workspace: follows its orientation, reports every result in its status line and the workspace's message. */
function ApercuEspace(p: { ctx: ContexteAction; genre: Genre; fiches: readonly ValeursFiche[]; titre: string }) {
  const { ctx, genre } = p;
  const [orientation, setOrientation] = useState<Orientation>(() => ctx.orientations[genre]);
  const [statut, setStatut] = useState<string | null>(null);
  const r = requete(ctx, genre, p.fiches, p.titre, orientation);
  const suivre = async (travail: Promise<string>) => setStatut(await travail);
  // One record: sharing sends its WhatsApp summary; several: the PDF is saved under the share name.
  const seule = p.fiches.length === 1 ? p.fiches[0] : null;
  const partager = seule
    ? async () => {
        const message = await partagerWhatsApp(
          ctx.module,
          seule,
          structure(ctx).nomOrganisme,
          ctx.devise,
          structure(ctx).paysCode,
        );
        ctx.afficherMessage(message);
        setStatut(message);
      }
    : undefined;
  return (
    <DocumentPreview
      requete={r}
      typeDocument={genre}
      genererPdf={genererPdf}
      nomPartage={nomFichierPartage(ctx.module.id, orientation)}
      statut={statut}
      onOrientation={(o) => {
        ctx.definirOrientation(genre, o);
        setOrientation(o);
      }}
      onImprimer={() => suivre(imprimer(ctx, r, orientation))}
      onEnregistrer={() => suivre(exporter(ctx, r, orientation))}
      onExterne={() => suivre(exporter(ctx, r, orientation, true))}
      onPartager={partager}
      onFermer={ctx.fermerModale}
    />
  );
}

function ouvrirApercu(ctx: ContexteAction, genre: Genre, fiches: readonly ValeursFiche[], titre: string) {
  ctx.ouvrirModale(<ApercuEspace ctx={ctx} genre={genre} fiches={fiches} titre={titre} />);
}

const titreListe = (ctx: ContexteAction) => 'État — ' + ctx.module.nom;
const avecFiches = (ctx: ContexteAction) => ctx.affichees.length > 0;
const avecFiche = (ctx: ContexteAction) => ctx.fiche !== null;

function apercuFiche(ctx: ContexteAction) {
  if (ctx.fiche) ouvrirApercu(ctx, 'fiche', [ctx.fiche], ctx.module.objetCentral);
}

async function imprimerFiche(ctx: ContexteAction) {
  if (!ctx.fiche) return;
  const o = ctx.orientations.fiche;
  await imprimer(ctx, requete(ctx, 'fiche', [ctx.fiche], ctx.module.objetCentral, o), o);
}

export const actionsDocuments: readonly ActionEspace[] = [
  // List tools.
  {
    id: 'doc-apercu-liste',
    libelle: 'Aperçu',
    icone: 'apercu',
    emplacement: 'liste',
    visible: avecFiches,
    executer: (ctx) => ouvrirApercu(ctx, 'liste', ctx.affichees, titreListe(ctx)),
  },
  {
    id: 'doc-pdf-liste',
    libelle: 'PDF',
    icone: 'exporter',
    emplacement: 'liste',
    visible: avecFiches,
    executer: async (ctx) => {
      const o = ctx.orientations.liste;
      await exporter(ctx, requete(ctx, 'liste', ctx.affichees, titreListe(ctx), o), o);
    },
  },
  {
    id: 'doc-imprimer-liste',
    libelle: 'Imprimer',
    icone: 'imprimer',
    emplacement: 'liste',
    visible: avecFiches,
    executer: async (ctx) => {
      const o = ctx.orientations.liste;
      await imprimer(ctx, requete(ctx, 'liste', ctx.affichees, titreListe(ctx), o), o);
    },
  },
  {
    id: 'doc-fiche-vierge',
    libelle: 'Fiche vierge',
    icone: 'document',
    emplacement: 'liste',
    visible: () => true,
    executer: async (ctx) => {
      const o = ctx.orientationListeModifiee ? ctx.orientations.liste : ctx.orientations.vierge;
      ctx.afficherMessage(await executerAction('vierge', o, () => pdfFicheVierge(ctx.module, structure(ctx), o)));
    },
  },
  {
    id: 'doc-pdf-selection',
    libelle: 'Exporter PDF sélection',
    icone: 'exporter',
    emplacement: 'liste',
    visible: (ctx) => ctx.selection.length > 0,
    executer: async (ctx) => {
      const o = ctx.orientations.liste;
      await exporter(ctx, requete(ctx, 'liste', ctx.selection, ctx.module.nom + ' — Sélection', o), o);
    },
  },
  // Record sheet.
  {
    id: 'doc-apercu-fiche',
    libelle: 'Aperçu',
    icone: 'apercu',
    emplacement: 'fiche',
    visible: avecFiche,
    executer: apercuFiche,
  },
  {
    id: 'doc-imprimer-fiche',
    libelle: 'Imprimer',
    icone: 'imprimer',
    emplacement: 'fiche',
    visible: avecFiche,
    executer: imprimerFiche,
  },
  {
    id: 'doc-pdf-fiche',
    libelle: 'Exporter PDF',
    libelleTelephone: 'PDF interne',
    icone: 'exporter',
    emplacement: 'fiche',
    visible: avecFiche,
    executer: async (ctx) => {
      if (!ctx.fiche) return;
      if (ctx.telephone) return apercuFiche(ctx);
      const o = ctx.orientations.fiche;
      await exporter(ctx, requete(ctx, 'fiche', [ctx.fiche], ctx.module.objetCentral, o), o);
    },
  },
  // Phone action sheet of a row.
  {
    id: 'doc-consulter',
    libelle: 'Consulter / PDF A4 interne',
    icone: 'apercu',
    emplacement: 'feuilleTelephone',
    visible: avecFiche,
    executer: apercuFiche,
  },
  {
    id: 'doc-imprimer-a4',
    libelle: 'Imprimer A4',
    icone: 'imprimer',
    emplacement: 'feuilleTelephone',
    visible: avecFiche,
    executer: imprimerFiche,
  },
];
