import { useRef, useState } from 'preact/hooks';
import {
  MESSAGE_PIN_INCORRECT,
  SOUS_TITRE_VERROU,
  etatPin,
  genreChampCompte,
  ecrireDernierCompte,
  identifiantInitial,
  lireDernierCompte,
  nettoyerPin,
  preparerDeverrouillage,
  type Compte,
  type GenreChampCompte,
} from './session';

interface Props {
  // null while the accounts are being read again (at each lock).
  comptes: readonly Compte[] | null;
  raison: string;
  // Recomputes the PIN's hash under the account's salt and compares.
  verifierPin: (compte: Compte, pin: string) => Promise<boolean>;
  deverrouiller: (compte: Compte) => void;
}

export function EcranVerrou({ comptes, raison, verifierPin, deverrouiller }: Props) {
  // The account field appears once the accounts are read, and its kind is
  // decided then for good: a text box turning into a list under the user's
  // fingers would drop what was typed or take it in the wrong control.
  const genre = useRef<GenreChampCompte | null>(null);
  if (genre.current === null && comptes) genre.current = genreChampCompte(comptes);
  const [saisie, setSaisie] = useState<string | null>(null);
  const [dernier] = useState(lireDernierCompte);
  const identifiant = saisie ?? (comptes ? identifiantInitial(comptes, dernier) : '');
  const actifs = (comptes ?? []).filter((c) => c.actif);
  const [pin, setPin] = useState('');
  const [erreur, setErreur] = useState('');
  const [verification, setVerification] = useState(false);
  const boitePin = useRef<HTMLInputElement>(null);

  const changerCompte = (valeur: string) => {
    setSaisie(valeur);
    setErreur('');
  };

  const soumettre = async (e: Event) => {
    e.preventDefault();
    if (verification || !comptes) return;
    const preparation = preparerDeverrouillage(comptes, identifiant, pin);
    if ('erreur' in preparation) return setErreur(preparation.erreur);
    setVerification(true);
    let bon = false;
    try {
      bon = await verifierPin(preparation.compte, pin);
    } finally {
      setVerification(false);
    }
    if (!bon) {
      setErreur(MESSAGE_PIN_INCORRECT);
      setPin('');
      // The emptied box keeps the focus, so a phone's keyboard stays open for the next try.
      boitePin.current?.focus();
      return;
    }
    ecrireDernierCompte(preparation.compte.id);
    deverrouiller(preparation.compte);
  };

  return (
    <section class="vorela-carte vorela-acces vorela-verrou" aria-labelledby="verrou-titre">
      <h1 id="verrou-titre" class="vorela-acces-titre">
        VORELA Kadenzo
      </h1>
      <p class="vorela-acces-sous-titre">{raison || SOUS_TITRE_VERROU}</p>
      <form onSubmit={soumettre} noValidate>
        {genre.current === null ? (
          <div class="vorela-champ">
            <span>Compte *</span>
            <p class="vorela-champ-attente" aria-busy="true">
              Lecture des comptes…
            </p>
          </div>
        ) : (
          <label class="vorela-champ">
            <span>Compte *</span>
            {genre.current === 'liste' ? (
              <select value={identifiant} onChange={(e) => changerCompte(e.currentTarget.value)}>
                {actifs.map((c) => (
                  <option value={c.identifiant} key={c.id}>
                    {c.nom_complet} ({c.identifiant})
                  </option>
                ))}
              </select>
            ) : (
              <input
                value={identifiant}
                autocomplete="username"
                onInput={(e) => changerCompte(e.currentTarget.value)}
              />
            )}
          </label>
        )}
        <label class="vorela-champ">
          <span>Code PIN (6 chiffres) *</span>
          <input
            type="password"
            inputMode="numeric"
            autocomplete="current-password"
            ref={boitePin}
            placeholder="••••••"
            value={pin}
            onInput={(e) => {
              const propre = nettoyerPin(e.currentTarget.value);
              e.currentTarget.value = propre;
              setPin(propre);
              setErreur('');
            }}
          />
        </label>
        <div class="vorela-pin-points" aria-hidden="true">
          {[0, 1, 2, 3, 4, 5].map((i) => (
            <span key={i} class={i < pin.length ? 'vorela-pin-point plein' : 'vorela-pin-point'} />
          ))}
        </div>
        <p class="vorela-pin-etat" aria-live="polite">
          {etatPin(pin, verification)}
        </p>
        {erreur && (
          <p class="vorela-message vorela-message-erreur" role="alert">
            {erreur}
          </p>
        )}
        <button
          type="submit"
          class="vorela-bouton vorela-bouton-principal vorela-bouton-large"
          disabled={verification || !comptes}
        >
          {verification ? 'Vérification...' : "Déverrouiller l'application"}
        </button>
      </form>
    </section>
  );
}
