// Wide-screen list table (also used on phones in alignment mode).

import { useRef } from 'preact/hooks';
import { cleAffichage, champParCle, estChampMontant, formaterMontant, type ModuleDescriptor, type ValeursFiche } from '../catalogue';
import { Badge, BadgeExemple } from './Badge';
import { TexteCellule } from './TexteCellule';
import { ID_ENTETE, PADDING_DENSITE, type CellStyle, type TableLayout } from '../store';
import type { CibleAlignement } from './alignement';
import type { CritereListe } from './liste';
import { BoutonsActions } from './BoutonsActions';
import type { ActionAffichee } from './useEspaceModule';

/** Number of list columns the wide table shows. */
export const COLONNES_LARGES = 6;

/** Two clicks on one heading closer than this are the two halves of a double click. */
const DOUBLE_CLIC_MS = 600;

export interface TableLargeProps {
  module: ModuleDescriptor;
  /** The whole displayed list (selection and "Tout sélectionner" work on it). */
  affichees: readonly ValeursFiche[];
  /** How many rows are rendered (the rest are reached by scrolling). */
  limite: number;
  devise: string;
  selection: ReadonlySet<string>;
  onSelection: (ids: ReadonlySet<string>) => void;
  critere: CritereListe;
  onTri: (cle: string) => void;
  onRetablirTri: (tri: Pick<CritereListe, 'triColonne' | 'triSens'>) => void;
  peutEcrire: boolean;
  onOuvrir: (fiche: ValeursFiche) => void;
  onModifier: (fiche: ValeursFiche) => void;
  /** Registered actions of a row. */
  actionsLigne?: (fiche: ValeursFiche) => readonly ActionAffichee[];
  agencement: TableLayout;
  styleCellule: (agencement: TableLayout, idFiche: string, cle: string, type: string | undefined) => Required<CellStyle>;
  modeAlignement: boolean;
  cible: CibleAlignement | null;
  /** Selects an alignment target; `activer` also turns alignment mode on (double click). */
  onCible: (cible: CibleAlignement, activer: boolean) => void;
}

const styleDe = (s: Required<CellStyle>) => ({
  textAlign: s.h,
  verticalAlign: s.v,
  padding: PADDING_DENSITE[s.pad],
});

export function TableLarge(p: TableLargeProps) {
  const { module, affichees } = p;
  const colonnes = module.colonnes.slice(0, COLONNES_LARGES);
  const derniersClics = useRef<{ cle: string; t: number; tri: Pick<CritereListe, 'triColonne' | 'triSens'> } | null>(null);

  const toutCoche = affichees.length > 0 && p.selection.size === affichees.length;
  const basculerTout = () => {
    if (toutCoche) p.onSelection(new Set());
    else p.onSelection(new Set(affichees.map((f) => String(f.id))));
  };
  const basculer = (id: string) => {
    const s = new Set(p.selection);
    if (s.has(id)) s.delete(id);
    else s.add(id);
    p.onSelection(s);
  };

  const cibleEntete = (cle: string): CibleAlignement => ({
    idFiche: ID_ENTETE,
    cle,
    entete: true,
    libelleColonne: champParCle(module, cle)?.libelle ?? cle,
    ligne: 0,
  });

  const clicEntete = (cle: string) => {
    if (p.modeAlignement) return p.onCible(cibleEntete(cle), false);
    const maintenant = Date.now();
    const d = derniersClics.current;
    if (!d || d.cle !== cle || maintenant - d.t > DOUBLE_CLIC_MS) {
      derniersClics.current = { cle, t: maintenant, tri: { triColonne: p.critere.triColonne, triSens: p.critere.triSens } };
    }
    p.onTri(cle);
  };

  const doubleClicEntete = (cle: string) => {
    // The two clicks of a double click must not leave the sort changed.
    const d = derniersClics.current;
    if (!p.modeAlignement && d && d.cle === cle && Date.now() - d.t <= DOUBLE_CLIC_MS) p.onRetablirTri(d.tri);
    derniersClics.current = null;
    p.onCible(cibleEntete(cle), true);
  };

  const estCible = (idFiche: string, cle: string) =>
    p.modeAlignement && p.cible !== null && p.cible.cle === cle && (p.cible.entete ? idFiche === ID_ENTETE : p.cible.idFiche === idFiche);
  const colonneCiblee = (cle: string) => p.modeAlignement && p.cible?.entete === true && p.cible.cle === cle;

  const lignes = affichees.length > p.limite ? affichees.slice(0, p.limite) : affichees;

  return (
    <div class="vorela-ws-defilement">
      <table class={'vorela-table vorela-ws-table' + (p.modeAlignement ? ' vorela-ws-table--alignement' : '')}>
        <thead>
          <tr>
            <th class="vorela-ws-col-choix" scope="col">
              <label class="vorela-ws-choix">
                <input
                  type="checkbox"
                  aria-label="Tout sélectionner"
                  title="Tout sélectionner"
                  checked={toutCoche}
                  onChange={basculerTout}
                />
              </label>
            </th>
            {colonnes.map((cle) => {
              const champ = champParCle(module, cle);
              const s = p.styleCellule(p.agencement, ID_ENTETE, cle, champ?.type);
              const trie = p.critere.triColonne === cle ? (p.critere.triSens === 'asc' ? ' [A-Z]' : ' [Z-A]') : '';
              return (
                <th
                  key={cle}
                  scope="col"
                  data-cle={cle}
                  class={
                    'vorela-ws-entete' +
                    (estCible(ID_ENTETE, cle) ? ' vorela-ws-cible' : '') +
                    (colonneCiblee(cle) ? ' vorela-ws-colonne-ciblee' : '')
                  }
                  style={styleDe(s)}
                  title={p.modeAlignement ? 'Cliquer pour aligner cette colonne' : 'Cliquer pour trier (double-clic pour aligner)'}
                  aria-sort={trie ? (p.critere.triSens === 'asc' ? 'ascending' : 'descending') : undefined}
                  onClick={() => clicEntete(cle)}
                  onDblClick={() => doubleClicEntete(cle)}
                >
                  {(champ?.libelle ?? cle) + trie}
                </th>
              );
            })}
            <th scope="col" class="vorela-ws-col-actions">
              Actions
            </th>
          </tr>
        </thead>
        <tbody>
          {lignes.map((fiche, index) => {
            const id = String(fiche.id);
            const cleFiche = cleAffichage(module, fiche);
            return (
              <tr key={id} class={p.selection.has(id) ? 'vorela-ws-ligne-choisie' : undefined}>
                <td class="vorela-ws-col-choix">
                  <label class="vorela-ws-choix">
                    <input
                      type="checkbox"
                      aria-label={'Sélectionner ' + cleFiche}
                      checked={p.selection.has(id)}
                      onChange={() => basculer(id)}
                    />
                  </label>
                </td>
                {colonnes.map((cle, i) => {
                  const champ = champParCle(module, cle);
                  const s = p.styleCellule(p.agencement, id, cle, champ?.type);
                  const cible: CibleAlignement = {
                    idFiche: id,
                    cle,
                    entete: false,
                    libelleColonne: champ?.libelle ?? cle,
                    ligne: index + 1,
                  };
                  const v = fiche[cle];
                  let contenu;
                  if (champ?.type === 'statut') contenu = v === undefined || v === null || v === '' ? '' : <Badge statut={String(v)} />;
                  else if (champ && estChampMontant(champ)) contenu = formaterMontant(v ?? 0, p.devise);
                  else contenu = v === undefined || v === null ? '' : <TexteCellule texte={String(v)} />;
                  return (
                    <td
                      key={cle}
                      data-cle={cle}
                      class={
                        (champ && estChampMontant(champ) ? 'vorela-ws-argent ' : '') +
                        (estCible(id, cle) ? 'vorela-ws-cible' : '') +
                        (colonneCiblee(cle) ? ' vorela-ws-colonne-ciblee' : '')
                      }
                      style={styleDe(s)}
                      onClick={p.modeAlignement ? () => p.onCible(cible, false) : undefined}
                      onDblClick={() => p.onCible(cible, true)}
                    >
                      {i === 0 && fiche.est_exemple === true && <BadgeExemple />}
                      {contenu}
                    </td>
                  );
                })}
                <td class="vorela-ws-col-actions">
                  <div class="vorela-ws-actions-ligne">
                    <button
                      type="button"
                      class="vorela-bouton vorela-ws-petit"
                      aria-label={'Ouvrir ' + cleFiche}
                      onClick={() => p.onOuvrir(fiche)}
                    >
                      Ouvrir
                    </button>
                    {p.peutEcrire && (
                      <button
                        type="button"
                        class="vorela-bouton vorela-ws-petit vorela-ws-icone-seule"
                        aria-label="Modifier"
                        title={'Modifier ' + cleFiche}
                        onClick={() => p.onModifier(fiche)}
                      >
                        <img class="vorela-icone" src="/icones/crayon.svg" alt="" aria-hidden="true" />
                      </button>
                    )}
                    {p.actionsLigne && <BoutonsActions actions={p.actionsLigne(fiche)} compact />}
                  </div>
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}
