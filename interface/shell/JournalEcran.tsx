import { useState } from 'preact/hooks';
import type { EntreeJournal, ResultatVerification } from './services';

interface Props {
  entrees: readonly EntreeJournal[];
  verifier: () => Promise<ResultatVerification>;
  resultat: string;
  setResultat: (texte: string) => void;
}

export const horodatageAffiche = (iso: string) => iso.replace('T', ' ').slice(0, 19);

export function texteVerification(r: ResultatVerification): string {
  return r.intact ? `Chaîne SHA-256 intacte (${r.total} entrées).` : `Anomalie détectée à l'index ${r.anomalieIndex}.`;
}

export function JournalEcran({ entrees, verifier, resultat, setResultat }: Props) {
  const [occupe, setOccupe] = useState(false);
  return (
    <section class="vorela-journal">
      <h2 class="vorela-titre-ecran">Journal d'audit chaîné (SHA-256)</h2>
      <div class="vorela-actions">
        <button
          type="button"
          class="vorela-bouton vorela-bouton-principal"
          disabled={occupe}
          onClick={async () => {
            setOccupe(true);
            try {
              setResultat(texteVerification(await verifier()));
            } finally {
              setOccupe(false);
            }
          }}
        >
          Vérifier l'intégrité SHA-256
        </button>
      </div>
      {resultat && (
        <p class="vorela-message vorela-message-info" role="status">
          {resultat}
        </p>
      )}
      <div class="vorela-table-defilement">
        <table class="vorela-table">
          <thead>
            <tr>
              <th>Horodatage UTC</th>
              <th>Utilisateur</th>
              <th>Action</th>
              <th>Cible</th>
              <th>Empreinte</th>
            </tr>
          </thead>
          <tbody>
            {entrees.map((e) => (
              <tr key={e.id}>
                <td>{horodatageAffiche(e.horodatage)}</td>
                <td>{e.utilisateur}</td>
                <td>{e.action}</td>
                <td>{e.cible}</td>
                <td class="vorela-mono">{e.hash_courant.slice(0, 12)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </section>
  );
}
