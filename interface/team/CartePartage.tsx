import { useEffect, useState } from 'preact/hooks';
import { libelleRole } from '../access';
import type { EtatPartage } from '../bridge';
import { NomsHoteWifi } from './NomsHoteWifi';
import { PREFIXE_SNAPSHOT_REFUSE } from './partage';
import { partage } from './partagePage';
import './partage.css';

export interface ProprietesCartePartage {
  identifiant: string;
  // The team screen's message line; the card keeps its own when none is given.
  message?: (texte: string, erreur: boolean) => void;
}

const heure = (ms: number) =>
  new Date(ms).toLocaleTimeString('fr-FR', { hour: '2-digit', minute: '2-digit', second: '2-digit' });

// The sharing card at the top of the team screen, with the connected devices.
export function CartePartage(p: ProprietesCartePartage) {
  const [etat, setEtat] = useState<EtatPartage>(partage.etat);
  const [messageLocal, setMessageLocal] = useState('');
  const [attente, setAttente] = useState(false);
  const [bloquees, setBloquees] = useState(partage.enAttente());
  const [refus, setRefus] = useState(partage.snapshotRefuse);
  useEffect(
    () =>
      partage.abonner((e) => {
        setEtat(e);
        setBloquees(partage.enAttente());
        setRefus(partage.snapshotRefuse);
      }),
    [],
  );
  const dire = (t: string, erreur = false) => (p.message ? p.message(t, erreur) : setMessageLocal(t));

  const basculer = async () => {
    if (attente) return;
    setAttente(true);
    const r = await partage.basculer(p.identifiant);
    setAttente(false);
    dire(r.message, !r.ok);
  };

  return (
    <section class="vorela-carte vorela-partage" aria-labelledby="partage-titre">
      <h2 id="partage-titre">Partage Wi-Fi local multi-appareils</h2>
      <p>
        Transformez cet appareil maître en serveur Wi-Fi local (zéro cloud). Vos collaborateurs se connectent via leur
        navigateur ou QR Code sur le même réseau Wi-Fi.
      </p>
      <p>
        <span
          class={`vorela-badge-partage${etat.actif ? ' actif' : ''}`}
          data-partage={etat.actif ? 'actif' : 'arrete'}
        >
          {etat.actif ? 'Actif · ' + etat.url_base : 'Serveur Wi-Fi arrêté'}
        </span>
      </p>
      <NomsHoteWifi identifiant={p.identifiant} />
      <button
        type="button"
        class={`vorela-bouton ${etat.actif ? 'vorela-bouton-danger' : 'vorela-bouton-principal'}`}
        disabled={attente}
        onClick={basculer}
      >
        {etat.actif ? 'Arrêter le partage Wi-Fi' : 'Activer le partage Wi-Fi local'}
      </button>
      {!p.message && messageLocal && (
        <p class="vorela-message vorela-message-info" role="status">
          {messageLocal}
        </p>
      )}
      {etat.actif && refus && (
        <p class="vorela-message vorela-message-erreur" role="alert" data-snapshot-refuse>
          {PREFIXE_SNAPSHOT_REFUSE + refus}
        </p>
      )}
      {bloquees.mutations.length > 0 && (
        <p class="vorela-message vorela-message-erreur" role="alert">
          {bloquees.mutations.length} modification(s) de collaborateurs en attente d'application. {bloquees.raison}
        </p>
      )}
      {etat.actif && (
        <div class="vorela-partage-sessions">
          <h3>Appareils secondaires connectés ({etat.sessions.length})</h3>
          {etat.sessions.length === 0 ? (
            <p>
              Aucun collaborateur connecté pour le moment. Créez un collaborateur ci-dessous et partagez-lui son QR Code
              ou son lien d'invitation (15 min).
            </p>
          ) : (
            <div class="vorela-partage-table">
              <table>
                <thead>
                  <tr>
                    <th>Collaborateur</th>
                    <th>Rôle</th>
                    <th>Appareil</th>
                    <th>Dernière activité</th>
                    <th>Action</th>
                  </tr>
                </thead>
                <tbody>
                  {etat.sessions.map((s) => (
                    <tr key={s.token}>
                      <td>
                        {s.nom_complet} ({s.identifiant})
                      </td>
                      <td>{libelleRole(s.role)}</td>
                      <td>{s.device_label}</td>
                      <td>{heure(s.derniere_activite_ms)}</td>
                      <td>
                        <button
                          type="button"
                          class="vorela-bouton vorela-bouton-danger"
                          onClick={async () => {
                            const m = await partage.revoquer(s, p.identifiant);
                            if (m) dire(m);
                          }}
                        >
                          Révoquer cet appareil
                        </button>
                      </td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </div>
          )}
        </div>
      )}
    </section>
  );
}
