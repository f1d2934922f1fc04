import { libelleRole } from './roles';
import type { EtatSessionWifi } from './wifiSession';
import './wifi.css';

// The strip above a signed-in collaborator's header: link state, who is
// signed in, queued changes, and the two actions.
export function BanniereWifi(p: { etat: EtatSessionWifi; synchroniser: () => void; deconnecter: () => void }) {
  const { etat } = p;
  return (
    <div
      class={`vorela-banniere-wifi${etat.enLigne ? '' : ' hors-ligne'}`}
      role="status"
      data-en-ligne={etat.enLigne ? '1' : '0'}
    >
      <span>
        {etat.enLigne ? 'Connecté au Wi-Fi équipe' : 'Hors ligne (brouillons locaux actifs)'}
        {' · '}
        {etat.compte?.nom_complet} ({libelleRole(etat.compte?.role)})
        {etat.attente > 0 && ' · ' + etat.attente + ' opération(s) en attente'}
      </span>
      <button type="button" onClick={p.synchroniser}>
        Synchroniser
      </button>
      <button type="button" onClick={p.deconnecter}>
        Déconnexion
      </button>
    </div>
  );
}
