// Wide-screen list table (also used on phones in alignment mode).

import { memo } from 'preact/compat';
import { useMemo, useRef } from 'preact/hooks';
import type { Ref } from 'preact';
import {
  cleAffichage,
  champParCle,
  estChampMontant,
  formaterMontant,
  type FieldDescriptor,
  type ModuleDescriptor,
  type ValeursFiche,
} from '../catalogue';
import { Badge, BadgeExemple } from './Badge';
import { TexteCellule, TexteMontant } from './TexteCellule';
import { ID_ENTETE, PADDING_DENSITE, type CellStyle, type TableLayout } from '../store';
import type { CibleAlignement } from './alignement';
import { COLONNES_LARGES, type CritereListe } from './liste';
import { BoutonsActions } from './BoutonsActions';
import { fichesLesPlusLongues, longueurAffichee } from './fenetre';
import { Gabarit } from './Gabarit';
import { ATTRIBUT_LIGNE, useFenetreListe } from './useFenetreListe';
import type { ActionAffichee } from './actions/types';

/** Two clicks on one heading closer than this are the two halves of a double click. */
const DOUBLE_CLIC_MS = 600;

export interface TableLargeProps {
  module: ModuleDescriptor;
  /** The whole displayed list (selection and "Tout sélectionner" work on it); only the rows near the window are drawn. */
  affichees: readonly ValeursFiche[];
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
  styleCellule: (
    agencement: TableLayout,
    idFiche: string,
    cle: string,
    type: string | undefined,
  ) => Required<CellStyle>;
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

/** What a cell shows: a badge for a status, an amount for money, else the text. */
function contenuCellule(champ: FieldDescriptor | undefined, v: unknown, devise: string) {
  if (champ?.type === 'statut') return v === undefined || v === null || v === '' ? '' : <Badge statut={String(v)} />;
  if (champ && estChampMontant(champ)) return <TexteMontant texte={formaterMontant(v ?? 0, devise)} />;
  return v === undefined || v === null ? '' : <TexteCellule texte={String(v)} />;
}

export function TableLarge(p: TableLargeProps) {
  const { module, affichees } = p;
  const colonnes = useMemo(() => module.colonnes.slice(0, COLONNES_LARGES), [module]);
  const derniersClics = useRef<{ cle: string; t: number; tri: Pick<CritereListe, 'triColonne' | 'triSens'> } | null>(
    null,
  );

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
      derniersClics.current = {
        cle,
        t: maintenant,
        tri: { triColonne: p.critere.triColonne, triSens: p.critere.triSens },
      };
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
    p.modeAlignement &&
    p.cible !== null &&
    p.cible.cle === cle &&
    (p.cible.entete ? idFiche === ID_ENTETE : p.cible.idFiche === idFiche);
  const colonneCiblee = (cle: string) => p.modeAlignement && p.cible?.entete === true && p.cible.cle === cle;

  const ids = useMemo(() => affichees.map((f) => String(f.id)), [affichees]);
  const signature = useMemo(
    () => JSON.stringify(p.agencement) + p.devise + (p.modeAlignement ? '|a' : ''),
    [p.agencement, p.devise, p.modeAlignement],
  );
  const fenetre = useFenetreListe(ids, module.id + ':large', signature);
  const lignes = fenetre.partielle ? affichees.slice(fenetre.debut, fenetre.fin) : affichees;
  const colonnesArgent = useMemo(
    () =>
      new Set(
        colonnes.filter((cle) => {
          const champ = champParCle(module, cle);
          return champ !== undefined && estChampMontant(champ);
        }),
      ),
    [module, colonnes],
  );
  const larges = useMemo(
    () =>
      fenetre.partielle
        ? fichesLesPlusLongues(affichees, colonnes, (cle, v) => longueurAffichee(colonnesArgent.has(cle), v)).map(
            (f, i) => {
              const champ = champParCle(module, colonnes[i]);
              return <Gabarit contenu={f && contenuCellule(champ, f[colonnes[i]], p.devise)} />;
            },
          )
        : null,
    [affichees, colonnes, fenetre.partielle, p.devise],
  );

  // Rows are memoised: a render after a change of selection, or after a
  // scroll that draws other rows, only draws the rows it changes. They reach the
  // table's latest callbacks through this stable object.
  const rappels = useRef<RappelsLigne>(null as unknown as RappelsLigne);
  rappels.current = {
    module,
    basculer,
    onOuvrir: p.onOuvrir,
    onModifier: p.onModifier,
    onCible: p.onCible,
    actionsLigne: p.actionsLigne,
    styleCellule: p.styleCellule,
  };

  return (
    <div class="vorela-ws-defilement">
      <table
        class={'vorela-table vorela-ws-table' + (p.modeAlignement ? ' vorela-ws-table--alignement' : '')}
        aria-rowcount={affichees.length + 1}
      >
        <thead>
          <tr aria-rowindex={1}>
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
                  title={
                    p.modeAlignement
                      ? 'Cliquer pour aligner cette colonne'
                      : 'Cliquer pour trier (double-clic pour aligner)'
                  }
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
        <tbody ref={fenetre.corps}>
          {larges && (
            // Room of the rows above, and the widest value of each column, invisible.
            <tr class="vorela-ws-espaceur" aria-hidden="true" style={{ height: fenetre.avant + 'px' }}>
              <td class="vorela-ws-col-choix" />
              {colonnes.map((cle, i) => {
                const champ = champParCle(module, cle);
                const s = p.styleCellule(p.agencement, ID_ENTETE, cle, champ?.type);
                return (
                  <td key={cle} style={{ paddingLeft: PADDING_DENSITE[s.pad], paddingRight: PADDING_DENSITE[s.pad] }}>
                    {larges[i]}
                  </td>
                );
              })}
              <td class="vorela-ws-col-actions" />
            </tr>
          )}
          {lignes.map((fiche, k) => {
            const id = String(fiche.id);
            return (
              <LigneLarge
                key={id}
                fiche={fiche}
                ligne={fenetre.debut + k + 1}
                choisie={p.selection.has(id)}
                colonnes={colonnes}
                agencement={p.agencement}
                modeAlignement={p.modeAlignement}
                cibleCle={
                  p.modeAlignement && p.cible && (p.cible.entete || p.cible.idFiche === id) ? p.cible.cle : null
                }
                cibleEntete={p.cible?.entete === true}
                peutEcrire={p.peutEcrire}
                devise={p.devise}
                rappels={rappels}
              />
            );
          })}
          {fenetre.partielle && fenetre.apres > 0 && (
            <tr class="vorela-ws-espaceur" aria-hidden="true" style={{ height: fenetre.apres + 'px' }}>
              <td colSpan={colonnes.length + 2} />
            </tr>
          )}
        </tbody>
      </table>
    </div>
  );
}

interface RappelsLigne {
  module: ModuleDescriptor;
  basculer: (id: string) => void;
  onOuvrir: (fiche: ValeursFiche) => void;
  onModifier: (fiche: ValeursFiche) => void;
  onCible: (cible: CibleAlignement, activer: boolean) => void;
  actionsLigne?: (fiche: ValeursFiche) => readonly ActionAffichee[];
  styleCellule: TableLargeProps['styleCellule'];
}

interface LigneLargeProps {
  fiche: ValeursFiche;
  ligne: number;
  choisie: boolean;
  colonnes: readonly string[];
  agencement: TableLayout;
  modeAlignement: boolean;
  /** Column of the alignment target in this row (or its whole column), else null. */
  cibleCle: string | null;
  cibleEntete: boolean;
  peutEcrire: boolean;
  devise: string;
  rappels: Ref<RappelsLigne>;
}

const LigneLarge = memo(function LigneLarge(p: LigneLargeProps) {
  // Read at each event: the row may be older than the table's latest render.
  const rappel = () => (p.rappels as { current: RappelsLigne }).current;
  const r = rappel();
  const { module } = r;
  const { fiche } = p;
  const id = String(fiche.id);
  const cleFiche = cleAffichage(module, fiche);
  return (
    <tr
      class={p.choisie ? 'vorela-ws-ligne-choisie' : undefined}
      {...{ [ATTRIBUT_LIGNE]: p.ligne - 1 }}
      aria-rowindex={p.ligne + 1}
    >
      <td class="vorela-ws-col-choix">
        <label class="vorela-ws-choix">
          <input
            type="checkbox"
            aria-label={'Sélectionner ' + cleFiche}
            checked={p.choisie}
            onChange={() => rappel().basculer(id)}
          />
        </label>
      </td>
      {p.colonnes.map((cle, i) => {
        const champ = champParCle(module, cle);
        const s = r.styleCellule(p.agencement, id, cle, champ?.type);
        const cible: CibleAlignement = {
          idFiche: id,
          cle,
          entete: false,
          libelleColonne: champ?.libelle ?? cle,
          ligne: p.ligne,
        };
        const contenu = contenuCellule(champ, fiche[cle], p.devise);
        const ciblee = p.cibleCle === cle;
        return (
          <td
            key={cle}
            data-cle={cle}
            class={
              (champ && estChampMontant(champ) ? 'vorela-ws-argent ' : '') +
              (ciblee && !p.cibleEntete ? 'vorela-ws-cible' : '') +
              (ciblee && p.cibleEntete ? ' vorela-ws-colonne-ciblee' : '')
            }
            style={styleDe(s)}
            onClick={p.modeAlignement ? () => rappel().onCible(cible, false) : undefined}
            onDblClick={() => rappel().onCible(cible, true)}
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
            onClick={() => rappel().onOuvrir(fiche)}
          >
            Ouvrir
          </button>
          {p.peutEcrire && (
            <button
              type="button"
              class="vorela-bouton vorela-ws-petit vorela-ws-icone-seule"
              aria-label="Modifier"
              title={'Modifier ' + cleFiche}
              onClick={() => rappel().onModifier(fiche)}
            >
              <img class="vorela-icone" src="/icones/crayon.svg" alt="" aria-hidden="true" />
            </button>
          )}
          {r.actionsLigne && <BoutonsActions actions={r.actionsLigne(fiche)} compact />}
        </div>
      </td>
    </tr>
  );
});
