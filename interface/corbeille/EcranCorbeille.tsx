// The bin screen: deleted records by module, with who deleted them and
// when; each can be given back, and the bin can be emptied for good.

import { useEffect, useState } from 'preact/hooks';
import { CATALOGUE, type ModuleDescriptor } from '../catalogue';
import { JOURS_CORBEILLE, lireCorbeille, restaurerFiches, viderCorbeille, type EntreeCorbeille } from '../store';
import { Dialogue, referenceFiche } from '../workspace';
import { groupesCorbeille, libelleFiche, momentSuppression } from './affichage';
import './corbeille.css';

export interface ServicesCorbeille {
  lireCorbeille: typeof lireCorbeille;
  restaurerFiches: typeof restaurerFiches;
  viderCorbeille: typeof viderCorbeille;
}

const servicesStore: ServicesCorbeille = { lireCorbeille, restaurerFiches, viderCorbeille };

export interface ProprietesCorbeille {
  identifiant: string;
  /** Records came back: the shell recounts and shares them. */
  donneesModifiees: () => void;
  services?: ServicesCorbeille;
}

export function EcranCorbeille({ identifiant, donneesModifiees, services = servicesStore }: ProprietesCorbeille) {
  const [entrees, setEntrees] = useState<EntreeCorbeille[] | null>(null);
  const [message, setMessage] = useState<{ texte: string; erreur?: boolean } | null>(null);
  const [confirmer, setConfirmer] = useState(false);
  const [occupe, setOccupe] = useState(false);

  const lire = () =>
    services.lireCorbeille().then(setEntrees, (e) => {
      console.error(e);
      setEntrees([]);
      setMessage({ texte: 'Lecture de la corbeille impossible.', erreur: true });
    });
  useEffect(() => void lire(), []);

  const agir = async (travail: () => Promise<string>) => {
    setOccupe(true);
    try {
      setMessage({ texte: await travail() });
    } catch (e) {
      console.error(e);
      setMessage({ texte: 'Opération non appliquée : la corbeille est inchangée.', erreur: true });
    } finally {
      setOccupe(false);
      await lire();
    }
  };

  const restaurer = (module: ModuleDescriptor, e: EntreeCorbeille) =>
    agir(async () => {
      const r = await services.restaurerFiches(module.table, [e.id], identifiant);
      if (r.restaurees.length === 0) return '« ' + libelleFiche(module, e.fiche) + ' » existe déjà : rien à restaurer.';
      donneesModifiees();
      return '« ' + libelleFiche(module, e.fiche) + ' » restaurée dans « ' + (module.nomCourt ?? module.nom) + ' ».';
    });

  const vider = () =>
    agir(async () => {
      setConfirmer(false);
      const n = await services.viderCorbeille(identifiant);
      return n + ' élément(s) supprimé(s) définitivement de la corbeille.';
    });

  const groupes = groupesCorbeille(CATALOGUE, entrees ?? []);
  return (
    <section class="vorela-corbeille" aria-labelledby="vorela-corbeille-titre">
      <h2 class="vorela-titre-ecran" id="vorela-corbeille-titre">
        Corbeille
      </h2>
      <p class="vorela-corbeille-note">
        Les fiches supprimées y restent {JOURS_CORBEILLE} jours, puis sont effacées au démarrage.
      </p>
      {message && (
        <p
          class={'vorela-message ' + (message.erreur ? 'vorela-message-erreur' : 'vorela-message-info')}
          role={message.erreur ? 'alert' : 'status'}
        >
          {message.texte}
        </p>
      )}
      {entrees === null ? (
        <p class="vorela-chargement">Chargement…</p>
      ) : entrees.length === 0 ? (
        <p class="vorela-corbeille-vide">La corbeille est vide.</p>
      ) : (
        <>
          <div class="vorela-actions">
            <button
              type="button"
              class="vorela-bouton vorela-bouton-danger"
              disabled={occupe}
              onClick={() => setConfirmer(true)}
            >
              Vider la corbeille
            </button>
          </div>
          {groupes.map(({ module, entrees: liste }) => (
            <section class="vorela-carte vorela-corbeille-module" key={module.id} aria-label={module.nom}>
              <h3>
                {module.nom} <span class="vorela-corbeille-nombre">({liste.length})</span>
              </h3>
              <ul class="vorela-corbeille-liste">
                {liste.map((e) => (
                  <li key={e.cle} class="vorela-corbeille-ligne">
                    <span class="vorela-corbeille-fiche">
                      <strong>{referenceFiche(module, e.fiche)}</strong>
                      <span>{libelleFiche(module, e.fiche)}</span>
                    </span>
                    <span class="vorela-corbeille-qui">
                      Supprimée le {momentSuppression(e.supprime_le)} par {e.supprime_par || 'inconnu'}
                    </span>
                    <button
                      type="button"
                      class="vorela-bouton"
                      disabled={occupe}
                      aria-label={'Restaurer ' + referenceFiche(module, e.fiche)}
                      onClick={() => void restaurer(module, e)}
                    >
                      Restaurer
                    </button>
                  </li>
                ))}
              </ul>
            </section>
          ))}
        </>
      )}
      {confirmer && (
        <Dialogue titre="Vider la corbeille" id="vorela-corbeille-vider-titre">
          <p>
            Les {entrees?.length ?? 0} fiche(s) de la corbeille seront effacées définitivement et ne pourront plus être
            restaurées.
          </p>
          <div class="vorela-actions">
            <button type="button" class="vorela-bouton" onClick={() => setConfirmer(false)} disabled={occupe}>
              Annuler
            </button>
            <button
              type="button"
              class="vorela-bouton vorela-bouton-danger"
              onClick={() => void vider()}
              disabled={occupe}
            >
              Vider définitivement
            </button>
          </div>
        </Dialogue>
      )}
    </section>
  );
}
