// The settings card of the automatic copies: what the host keeps, where,
// a copy on demand, and a restore after a confirmation naming what goes.

import { useEffect, useState } from 'preact/hooks';
import type { EntreeCopie, ListeCopies } from '../bridge';
import type { ResultatRestaurationCopie } from '../store';
import type { ServicesCopies } from './services';
import { lireEtatStockage, type EtatStockage } from './stockage';
import { MESSAGE_RESTAURATION_COPIE_IMPOSSIBLE, contenuParModule, dateCopie, tailleLisible } from './textes';
import { sansCopiePendant } from './travaux';
import './copies.css';

interface Props {
  copies: ServicesCopies;
  identifiant: string;
  /** Takes a copy now through the planner (so it never runs beside another). */
  copierMaintenant: () => Promise<void>;
  restauree: (r: ResultatRestaurationCopie) => void;
}

export function CarteCopies({ copies, identifiant, copierMaintenant, restauree }: Props) {
  const [liste, setListe] = useState<ListeCopies | null>(null);
  const [message, setMessage] = useState<{ texte: string; erreur: boolean } | null>(null);
  const [aConfirmer, setAConfirmer] = useState<EntreeCopie | null>(null);
  const [etape, setEtape] = useState<string | null>(null);
  const [stockage, setStockage] = useState<EtatStockage | null>(null);

  const relire = () =>
    copies
      .lister()
      .then(setListe, (e) =>
        setMessage({ texte: 'Liste des copies illisible : ' + (e as Error).message, erreur: true }),
      );

  useEffect(() => {
    if (copies.disponible()) void relire();
    void lireEtatStockage().then(setStockage);
  }, [copies]);

  const copier = async () => {
    setEtape('Copie en cours…');
    await copierMaintenant();
    setEtape(null);
    await relire();
  };

  const restaurer = async (c: EntreeCopie) => {
    setAConfirmer(null);
    setMessage(null);
    try {
      // The state being replaced is kept as a copy of its own first.
      setEtape('Copie de l’état actuel…');
      await copierMaintenant();
      const r = await sansCopiePendant(() => copies.restaurer(c, identifiant, setEtape));
      setEtape(null);
      restauree(r);
    } catch (e) {
      console.error(e);
      setEtape(null);
      setMessage({
        texte: MESSAGE_RESTAURATION_COPIE_IMPOSSIBLE + (e instanceof Error ? e.message : String(e)),
        erreur: true,
      });
    }
  };

  return (
    <section id="vorela-ws-copies" class="vorela-carte vorela-ws-section vorela-carte-copies">
      <h2>Copies automatiques</h2>
      <p>
        Le programme garde de lui-même des copies complètes de vos données (fiches, comptes, paramètres, journal) dans
        son propre dossier, hors du stockage du navigateur. Ces copies ne sont pas chiffrées : protégez l’accès à cet
        ordinateur. Pour une copie à emporter, utilisez la sauvegarde chiffrée.
      </p>
      {!copies.disponible() ? (
        <p>Copies automatiques indisponibles : ouvrez l’application installée sur l’appareil principal.</p>
      ) : (
        <>
          {liste && (
            <p>
              Dossier des copies : <code class="vorela-chemin-copies">{liste.dossier}</code>
            </p>
          )}
          {liste && liste.copies.length === 0 && <p>Aucune copie pour le moment.</p>}
          {liste && liste.copies.length > 0 && (
            <ul class="vorela-liste-copies">
              {liste.copies.map((c) => (
                <li key={c.nom} data-copie={c.nom}>
                  <span>
                    <strong>{dateCopie(c.instantMs)}</strong> — {c.nomOrganisme || 'Mon Entreprise'} · {c.total}{' '}
                    fiche(s) · {tailleLisible(c.taille)}
                  </span>
                  <button
                    type="button"
                    class="vorela-bouton vorela-ws-petit"
                    disabled={etape !== null}
                    onClick={() => setAConfirmer(c)}
                  >
                    Restaurer
                  </button>
                </li>
              ))}
            </ul>
          )}
          <div class="vorela-actions">
            <button type="button" class="vorela-bouton" disabled={etape !== null} onClick={() => void copier()}>
              Faire une copie maintenant
            </button>
          </div>
        </>
      )}
      {etape && (
        <p role="status" aria-live="polite">
          {etape}
        </p>
      )}
      {message && (
        <p class={'vorela-message ' + (message.erreur ? 'vorela-message-erreur' : 'vorela-message-info')} role="alert">
          {message.texte}
        </p>
      )}
      <h3>Stockage du navigateur</h3>
      <p data-stockage-persistant="">
        {stockage?.persistant === true
          ? 'Stockage persistant accordé : le navigateur ne videra pas vos données pour libérer de la place.'
          : stockage?.persistant === false
            ? 'Stockage persistant non accordé : le navigateur peut vider vos données si le disque manque de place. Les copies automatiques restent disponibles.'
            : 'Stockage persistant : information indisponible dans ce navigateur.'}
      </p>
      {stockage && stockage.utilise !== null && (
        <p data-stockage-utilise="">
          Espace utilisé par vos données : {tailleLisible(stockage.utilise)}
          {stockage.quota !== null ? ' sur ' + tailleLisible(stockage.quota) + ' disponibles' : ''}.
        </p>
      )}
      {aConfirmer && (
        <div class="vorela-voile" role="presentation">
          <div class="vorela-dialogue" role="dialog" aria-modal="true" aria-label="Restaurer une copie automatique">
            <h2>Restaurer la copie du {dateCopie(aConfirmer.instantMs)} ?</h2>
            <p>
              Toutes les données actuelles de cet appareil seront remplacées par celles de cette copie : les fiches des
              cinq modules ({aConfirmer.total} dans la copie :{' '}
              {contenuParModule(aConfirmer)
                .map((l) => l.nom + ' ' + l.nombre)
                .join(', ')}
              ), les comptes et leurs codes PIN, les paramètres, les invitations, les résultats de formation et les
              marqueurs de suppression. Une copie de l’état actuel est faite juste avant. La session sera verrouillée
              ensuite.
            </p>
            <div class="vorela-actions">
              <button type="button" class="vorela-bouton" onClick={() => setAConfirmer(null)}>
                Annuler
              </button>
              <button
                type="button"
                class="vorela-bouton vorela-bouton-danger"
                onClick={() => void restaurer(aConfirmer)}
              >
                Remplacer mes données par cette copie
              </button>
            </div>
          </div>
        </div>
      )}
    </section>
  );
}
