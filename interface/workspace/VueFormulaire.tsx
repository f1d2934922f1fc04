// The record form: heading, fields laid out in rows (wide screens) or
// half/full pairs (phones), and the buttons.

import { Fragment } from 'preact';
import { useMemo } from 'preact/hooks';
import { agencementFormulaire, colonnesDemiPleines, type ModuleDescriptor, type ValeursFiche } from '../catalogue';
import { ChampFormulaire } from './ChampFormulaire';

export interface VueFormulaireProps {
  module: ModuleDescriptor;
  /** The displayed record: typed values and fresh computed values. */
  fiche: ValeursFiche;
  erreurs: Record<string, string>;
  /** Notes that do not block the save (a record number already used). */
  avertissements?: Record<string, string>;
  devise: string;
  edition: boolean;
  enregistrement: boolean;
  onChange: (cle: string, valeur: unknown) => void;
  onEnregistrer: () => void;
  onAnnuler: () => void;
  /** Offered by the shell on the creation form outside training mode. */
  onEntrainement?: () => void;
}

export function VueFormulaire(p: VueFormulaireProps) {
  const { module } = p;
  const placements = useMemo(() => agencementFormulaire(module.champs), [module]);
  const telephone = useMemo(() => {
    const parCle = new Map<string, 'demi' | 'pleine'>();
    for (const t of colonnesDemiPleines(module.champs, p.devise)) parCle.set(t.champ.cle, t.colonne);
    return parCle;
  }, [module, p.devise]);

  return (
    <form
      class="vorela-ws-formulaire vorela-carte"
      noValidate
      aria-label={(p.edition ? 'Modifier — ' : 'Enregistrer — ') + module.objetCentral}
      onSubmit={(e) => {
        e.preventDefault();
        p.onEnregistrer();
      }}
    >
      <div class="vorela-ws-formulaire__entete">
        <h2 class="vorela-ws-titre">{(p.edition ? 'Modifier — ' : 'Enregistrer — ') + module.objetCentral}</h2>
        {p.onEntrainement && !p.edition && (
          <button type="button" class="vorela-bouton" onClick={p.onEntrainement}>
            <img class="vorela-icone" src="/icones/formation.svg" alt="" aria-hidden="true" />
            <span>S'entraîner sur ce formulaire</span>
          </button>
        )}
      </div>
      <div class="vorela-ws-champs">
        {placements.map((pl, i) => (
          <Fragment key={pl.champ.cle}>
            {i > 0 && pl.ligne !== placements[i - 1].ligne && <div class="vorela-ws-saut" aria-hidden="true" />}
            <div
              class={
                'vorela-ws-case' +
                (telephone.get(pl.champ.cle) === 'demi' ? ' vorela-ws-case--demi' : '') +
                (pl.profil === 'compact' ? ' vorela-ws-case--compact' : '')
              }
              style={{ '--vorela-ws-part': pl.pourcentage + '%' }}
              data-cle={pl.champ.cle}
              data-ligne={pl.ligne}
            >
              <ChampFormulaire
                champ={pl.champ}
                valeur={p.fiche[pl.champ.cle]}
                devise={p.devise}
                erreur={p.erreurs[pl.champ.cle]}
                avertissement={p.avertissements?.[pl.champ.cle]}
                onChange={(v) => p.onChange(pl.champ.cle, v)}
                id={'vorela-ws-' + module.id + '-' + pl.champ.cle}
              />
            </div>
          </Fragment>
        ))}
      </div>
      <div class="vorela-actions vorela-ws-formulaire__boutons">
        <button type="button" class="vorela-bouton" onClick={p.onAnnuler}>
          Annuler
        </button>
        <button type="submit" class="vorela-bouton vorela-bouton-principal" disabled={p.enregistrement}>
          {p.edition ? 'Mettre à jour' : 'Enregistrer'}
        </button>
      </div>
    </form>
  );
}
