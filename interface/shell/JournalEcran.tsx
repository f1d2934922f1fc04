import { useState } from 'preact/hooks';
import type { EntreeJournal, ResultatVerification } from './services';

interface Props {
  /** The newest entries, newest first. */
  entrees: readonly EntreeJournal[];
  verifier: () => Promise<ResultatVerification>;
  /** Last verification (kept while the user stays in the program). */
  resultat: ResultatVerification | null;
  setResultat: (r: ResultatVerification) => void;
}

export const horodatageAffiche = (iso: string) => iso.replace('T', ' ').slice(0, 19);

export function texteVerification(r: ResultatVerification): string {
  return r.intact ? `Chaîne SHA-256 intacte (${r.total} entrées).` : `Anomalie détectée à l'index ${r.anomalieIndex}.`;
}

const UUID = /^(.*):([0-9a-f]{8})-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

/** "table:uuid" shortened to the table and the first eight digits of the id; other targets unchanged. */
export function cibleCourte(cible: string): string {
  const m = UUID.exec(cible);
  return m ? `${m[1]}:${m[2]}…` : cible;
}

/** Digits of a digest shown in the list (the whole digest is in its tooltip and copied by its button). */
const CHIFFRES_EMPREINTE = 12;

function Empreinte({ hash }: { hash: string }) {
  const [copie, setCopie] = useState(false);
  const presse = navigator.clipboard;
  return (
    <span class="vorela-journal-empreinte">
      <code class="vorela-mono" title={hash}>
        {hash.slice(0, CHIFFRES_EMPREINTE) + '…'}
      </code>
      {presse && (
        <button
          type="button"
          class="vorela-bouton vorela-journal-copier"
          aria-label={copie ? 'Empreinte copiée' : "Copier l'empreinte complète"}
          title={copie ? 'Empreinte copiée' : "Copier l'empreinte complète"}
          onClick={() =>
            void presse.writeText(hash).then(
              () => {
                setCopie(true);
                setTimeout(() => setCopie(false), 2000);
              },
              () => {},
            )
          }
        >
          <img
            class="vorela-icone"
            src={copie ? '/icones/check.svg' : '/icones/copier.svg'}
            alt=""
            aria-hidden="true"
          />
        </button>
      )}
    </span>
  );
}

export function JournalEcran({ entrees, verifier, resultat, setResultat }: Props) {
  const [occupe, setOccupe] = useState(false);
  // The index of an entry is its 0-based position in the whole journal, oldest first,
  // the numbering of the verification; the list holds the newest entries, so it is
  // known once a verification has counted them.
  const total = resultat?.total;
  const indexDe = (position: number) => (total === undefined ? undefined : total - 1 - position);
  const anomalie = resultat && !resultat.intact ? resultat.anomalieIndex : undefined;
  const anomalieHorsListe = anomalie !== undefined && total !== undefined && total - 1 - anomalie >= entrees.length;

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
              setResultat(await verifier());
            } finally {
              setOccupe(false);
            }
          }}
        >
          Vérifier l'intégrité SHA-256
        </button>
      </div>
      {resultat &&
        (resultat.intact ? (
          <p class="vorela-message vorela-message-info vorela-journal-resultat" role="status">
            <img class="vorela-icone" src="/icones/check.svg" alt="" aria-hidden="true" />
            <span>{texteVerification(resultat)}</span>
          </p>
        ) : (
          <p class="vorela-message vorela-message-erreur vorela-journal-resultat" role="alert">
            <img class="vorela-icone vorela-icone-erreur" src="/icones/alerte.svg" alt="" aria-hidden="true" />
            <span>
              {texteVerification(resultat)}
              {anomalieHorsListe && (
                <span class="vorela-journal-note">
                  {' '}
                  Cette entrée est antérieure aux {entrees.length} dernières affichées.
                </span>
              )}
            </span>
          </p>
        ))}
      <div class="vorela-table-defilement vorela-journal-defilement">
        <table class="vorela-table vorela-journal-table">
          <thead>
            <tr>
              {total !== undefined && <th scope="col">Index</th>}
              <th scope="col">Horodatage UTC</th>
              <th scope="col">Utilisateur</th>
              <th scope="col">Action</th>
              <th scope="col">Cible</th>
              <th scope="col">Empreinte</th>
            </tr>
          </thead>
          <tbody>
            {entrees.map((e, position) => {
              const index = indexDe(position);
              const fautive = index !== undefined && index === anomalie;
              return (
                <tr
                  key={e.id}
                  class={fautive ? 'vorela-journal-anomalie' : undefined}
                  aria-current={fautive ? 'true' : undefined}
                >
                  {index !== undefined && (
                    <td data-libelle="Index" class="vorela-journal-index">
                      {fautive && (
                        <img class="vorela-icone vorela-icone-erreur" src="/icones/alerte.svg" alt="Anomalie" />
                      )}
                      {index}
                    </td>
                  )}
                  <td data-libelle="Horodatage UTC" class="vorela-journal-date">
                    {horodatageAffiche(e.horodatage)}
                  </td>
                  <td data-libelle="Utilisateur">{e.utilisateur}</td>
                  <td data-libelle="Action">{e.action}</td>
                  <td data-libelle="Cible" class="vorela-journal-cible" title={e.cible}>
                    {cibleCourte(e.cible)}
                  </td>
                  <td data-libelle="Empreinte">
                    <Empreinte hash={e.hash_courant} />
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      </div>
    </section>
  );
}
