// The conflict modal: the first pending conflict, its fields side by side,
// and the choice between the two versions.

import { useRef, useState } from 'preact/hooks';
import { useModale } from '../ui';
import { publierMessageConflit, retirerPremierConflit, useConflits, viderConflits, type ConflitSync } from './conflits';
import { versionFiche } from './fusion';
import {
  lignesComparaison,
  nomModuleDeTable,
  resoudreConflit,
  type ChoixConflit,
  type ContexteResolution,
} from './resolution';
import './backup.css';

export interface ModaleConflitsSyncProps extends ContexteResolution {
  /** Called with the message of a settled conflict (the team screen's message line). */
  surMessage?: (message: string) => void;
  /** Called after a choice was stored (the shell recounts). */
  apresResolution?: () => void;
}

export const MESSAGE_ECHEC_RESOLUTION = "Le choix n'a pas pu être enregistré. Réessayez.";

export function titreConflits(n: number): string {
  return 'Conflit de synchronisation (' + n + ' restant' + (n > 1 ? 's' : '') + ')';
}

export function ModaleConflitsSync(p: ModaleConflitsSyncProps) {
  const liste = useConflits();
  const c: ConflitSync | undefined = liste[0];
  if (!c) return null;
  return <FenetreConflit c={c} restants={liste.length} p={p} />;
}

function FenetreConflit({ c, restants, p }: { c: ConflitSync; restants: number; p: ModaleConflitsSyncProps }) {
  const [occupe, setOccupe] = useState(false);
  const [erreur, setErreur] = useState<string | null>(null);
  const boite = useRef<HTMLDivElement>(null);
  const garderFocus = useModale(boite);

  const choisir = async (choix: ChoixConflit) => {
    if (occupe) return;
    setOccupe(true);
    setErreur(null);
    try {
      const message = await resoudreConflit(c, choix, p);
      retirerPremierConflit();
      if (message) {
        p.surMessage?.(message);
        publierMessageConflit(message);
      }
      p.apresResolution?.();
    } catch (e) {
      console.error(e);
      setErreur(MESSAGE_ECHEC_RESOLUTION);
    } finally {
      setOccupe(false);
    }
  };

  const lignes = lignesComparaison(c);
  return (
    <div class="vorela-voile" role="presentation" onKeyDown={garderFocus}>
      <div
        ref={boite}
        class="vorela-dialogue vorela-conflits"
        role="dialog"
        aria-modal="true"
        aria-label="Résolution de conflit de synchronisation"
      >
        <h2>{titreConflits(restants)}</h2>
        <p class="vorela-conflits__ligne">
          <span>{'Module : ' + nomModuleDeTable(c.table) + ' · Fiche ' + c.id.slice(0, 12)}</span>
          <span class={'vorela-conflits__badge' + (c.source === 'wifi' ? ' vorela-conflits__badge--wifi' : '')}>
            {c.source === 'wifi' ? 'Conflit Wi-Fi (HTTP 409)' : 'Conflit paquet local (.json)'}
          </span>
        </p>
        <p>
          Cette fiche a été modifiée en parallèle sur deux appareils. Comparez les champs ci-dessous et choisissez la
          version à conserver : aucune donnée n'est écrasée silencieusement.
        </p>
        <div class="vorela-conflits__tableau">
          <table>
            <thead>
              <tr>
                <th scope="col">Champ</th>
                <th scope="col">{'Ma version locale (v' + versionFiche(c.local) + ')'}</th>
                <th scope="col">{'Version distante / Maître (v' + versionFiche(c.distant) + ')'}</th>
              </tr>
            </thead>
            <tbody>
              {lignes.map((l) => (
                <tr
                  key={l.cle}
                  class={l.differe ? 'vorela-conflits__differe' : undefined}
                  data-differe={l.differe ? '' : undefined}
                >
                  <th scope="row">{l.libelle}</th>
                  <td>{l.local}</td>
                  <td>{l.distant}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
        {erreur && (
          <p class="vorela-message vorela-message-erreur" role="alert">
            {erreur}
          </p>
        )}
        <div class="vorela-actions vorela-conflits__actions">
          <button type="button" class="vorela-bouton" disabled={occupe} onClick={viderConflits}>
            Reporter
          </button>
          <button type="button" class="vorela-bouton" disabled={occupe} onClick={() => void choisir('distant')}>
            Prendre la version distante
          </button>
          <button
            type="button"
            class="vorela-bouton vorela-bouton-principal"
            disabled={occupe}
            onClick={() => void choisir('local')}
          >
            Garder ma version locale
          </button>
        </div>
      </div>
    </div>
  );
}
