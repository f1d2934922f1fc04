// Phone list table: three derived columns, an action button per row and the totals row.

import { memo } from 'preact/compat';
import { useMemo, useRef } from 'preact/hooks';
import type { Ref } from 'preact';
import {
  champStatut,
  cleAffichage,
  colonnesMobiles,
  formaterMontant,
  type ColonneMobile,
  type ModuleDescriptor,
  type ValeursFiche,
} from '../catalogue';
import { Badge, BadgeExemple } from './Badge';
import { TexteCellule, TexteMontant } from './TexteCellule';
import { ligneTotaux, type CritereListe } from './liste';
import { fichesLesPlusLongues, longueurAffichee } from './fenetre';
import { Gabarit } from './Gabarit';
import { ATTRIBUT_LIGNE, useFenetreListe } from './useFenetreListe';

export interface TableTelephoneProps {
  module: ModuleDescriptor;
  /** The whole displayed list; only the rows near the window are drawn. */
  affichees: readonly ValeursFiche[];
  devise: string;
  selection: ReadonlySet<string>;
  onSelection: (ids: ReadonlySet<string>) => void;
  critere: CritereListe;
  onTri: (cle: string) => void;
  onOuvrir: (fiche: ValeursFiche) => void;
  onActions: (fiche: ValeursFiche) => void;
}

/** A column a narrow phone drops when amounts are long: the date, after the reference and the amounts. */
const secondaire = (c: ColonneMobile, i: number) => i > 0 && !c.estArgent && c.champ?.type === 'date';

/** Classes of a column's cells: its kind, and whether a narrow phone may drop it. */
function classeColonne(c: ColonneMobile, i: number): string | undefined {
  const classes = [
    c.estArgent ? 'vorela-ws-argent' : c.champ?.type === 'date' ? 'vorela-ws-date' : '',
    secondaire(c, i) ? 'vorela-ws-col-secondaire' : '',
  ]
    .filter(Boolean)
    .join(' ');
  return classes || undefined;
}

// Digits (without the currency) from which amounts leave no room for every column at 360 px.
const CHIFFRES_LONGS = 12;

export function TableTelephone(p: TableTelephoneProps) {
  const { module, affichees } = p;
  const colonnes = useMemo(() => colonnesMobiles(module), [module]);
  const totaux = useMemo(
    () => ligneTotaux(colonnes, affichees, p.devise, champStatut(module)?.cle),
    [colonnes, affichees, p.devise, module],
  );
  const toutCoche = affichees.length > 0 && p.selection.size === affichees.length;
  const montantsLongs = useMemo(() => {
    const argent = colonnes.filter((c) => c.estArgent);
    for (const f of affichees)
      for (const c of argent) {
        const t = formaterMontant(f[c.cle] ?? 0, p.devise);
        if (t.lastIndexOf(' ') >= CHIFFRES_LONGS) return true;
      }
    return false;
  }, [affichees, colonnes, p.devise]);
  const ids = useMemo(() => affichees.map((f) => String(f.id)), [affichees]);
  const fenetre = useFenetreListe(ids, module.id + ':telephone', p.devise);
  const lignes = fenetre.partielle ? affichees.slice(fenetre.debut, fenetre.fin) : affichees;
  const larges = useMemo(
    () =>
      fenetre.partielle
        ? fichesLesPlusLongues(
            affichees,
            colonnes.map((c) => c.cle),
            (cle, v) => longueurAffichee(colonnes.find((c) => c.cle === cle)?.estArgent === true, v),
          ).map((f, i) => <Gabarit contenu={f && contenuCellule(colonnes[i], f[colonnes[i].cle], p.devise)} />)
        : null,
    [affichees, colonnes, fenetre.partielle, p.devise],
  );

  // Memoised rows reach the latest callbacks through this stable object.
  const rappels = useRef<RappelsTelephone>(null as unknown as RappelsTelephone);

  const basculer = (id: string) => {
    const s = new Set(p.selection);
    if (s.has(id)) s.delete(id);
    else s.add(id);
    p.onSelection(s);
  };

  rappels.current = { module, basculer, onOuvrir: p.onOuvrir, onActions: p.onActions };

  return (
    <div class="vorela-ws-defilement">
      <table
        class={
          'vorela-table vorela-ws-table vorela-ws-table--telephone' +
          (montantsLongs ? ' vorela-ws-table--montants-longs' : '')
        }
        aria-rowcount={affichees.length + 1 + (totaux ? 1 : 0)}
      >
        <thead>
          <tr aria-rowindex={1}>
            <th class="vorela-ws-col-choix" scope="col">
              <label class="vorela-ws-choix">
                <input
                  type="checkbox"
                  aria-label="Tout sélectionner"
                  checked={toutCoche}
                  onChange={() => p.onSelection(toutCoche ? new Set() : new Set(affichees.map((f) => String(f.id))))}
                />
              </label>
            </th>
            {colonnes.map((c, i) => {
              const trie = p.critere.triColonne === c.cle ? (p.critere.triSens === 'asc' ? ' ▲' : ' ▼') : '';
              return (
                <th
                  key={c.cle}
                  scope="col"
                  data-cle={c.cle}
                  class={'vorela-ws-entete' + (secondaire(c, i) ? ' vorela-ws-col-secondaire' : '')}
                  style={{ textAlign: c.alignement }}
                  title={c.champ?.libelle}
                  aria-sort={trie ? (p.critere.triSens === 'asc' ? 'ascending' : 'descending') : undefined}
                  onClick={() => p.onTri(c.cle)}
                >
                  {c.libelle + trie}
                </th>
              );
            })}
            <th scope="col" class="vorela-ws-col-menu">
              <span class="vorela-ws-invisible">Actions</span>
            </th>
          </tr>
        </thead>
        <tbody ref={fenetre.corps}>
          {larges && (
            // Room of the rows above, and the widest value of each column, invisible.
            <tr class="vorela-ws-espaceur" aria-hidden="true" style={{ height: fenetre.avant + 'px' }}>
              <td class="vorela-ws-col-choix" />
              {colonnes.map((c, i) => (
                <td key={c.cle} class={classeColonne(c, i)} data-cle={c.cle}>
                  {larges[i]}
                </td>
              ))}
              <td class="vorela-ws-col-menu" />
            </tr>
          )}
          {lignes.map((fiche, k) => {
            const id = String(fiche.id);
            return (
              <LigneTelephone
                key={id}
                index={fenetre.debut + k}
                fiche={fiche}
                choisie={p.selection.has(id)}
                colonnes={colonnes}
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
        {totaux && (
          <tfoot>
            <tr class="vorela-ws-totaux" aria-rowindex={affichees.length + 2}>
              <td />
              {totaux.map((t, i) => (
                <td
                  key={colonnes[i].cle}
                  style={{ textAlign: i === 0 ? 'left' : colonnes[i].alignement }}
                  class={i > 0 ? classeColonne(colonnes[i], i) : undefined}
                >
                  {colonnes[i].estArgent && i > 0 ? <TexteMontant texte={t} /> : t}
                </td>
              ))}
              <td />
            </tr>
          </tfoot>
        )}
      </table>
    </div>
  );
}

interface RappelsTelephone {
  module: ModuleDescriptor;
  basculer: (id: string) => void;
  onOuvrir: (fiche: ValeursFiche) => void;
  onActions: (fiche: ValeursFiche) => void;
}

/** What a cell shows: a small badge for a status, an amount kept whole, else the text. */
function contenuCellule(c: ColonneMobile, v: unknown, devise: string) {
  if (c.champ?.type === 'statut')
    return v === undefined || v === null || v === '' ? '' : <Badge statut={String(v)} petit />;
  if (c.estArgent) return <TexteMontant texte={formaterMontant(v ?? 0, devise)} />;
  return v === undefined || v === null ? '' : <TexteCellule texte={String(v)} />;
}

const LigneTelephone = memo(function LigneTelephone(p: {
  index: number;
  fiche: ValeursFiche;
  choisie: boolean;
  colonnes: readonly ColonneMobile[];
  devise: string;
  rappels: Ref<RappelsTelephone>;
}) {
  // Read at each event: the row may be older than the table's latest render.
  const rappel = () => (p.rappels as { current: RappelsTelephone }).current;
  const { fiche } = p;
  const id = String(fiche.id);
  const cleFiche = cleAffichage(rappel().module, fiche);
  return (
    <tr
      class={p.choisie ? 'vorela-ws-ligne-choisie' : undefined}
      {...{ [ATTRIBUT_LIGNE]: p.index }}
      aria-rowindex={p.index + 2}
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
      {p.colonnes.map((c, i) => {
        const contenu = contenuCellule(c, fiche[c.cle], p.devise);
        return (
          <td
            key={c.cle}
            data-cle={c.cle}
            class={classeColonne(c, i)}
            style={{ textAlign: c.alignement }}
            onClick={() => rappel().onOuvrir(fiche)}
          >
            {i === 0 && fiche.est_exemple === true && <BadgeExemple court />}
            {contenu}
          </td>
        );
      })}
      <td class="vorela-ws-col-menu">
        <button
          type="button"
          class="vorela-bouton vorela-ws-bouton-menu"
          aria-label={'Actions ' + cleFiche}
          aria-haspopup="dialog"
          onClick={() => rappel().onActions(fiche)}
        >
          ⋮
        </button>
      </td>
    </tr>
  );
});
