import { useRef, useState } from 'preact/hooks';
import {
  MESSAGE_PIN_INCORRECT,
  SOUS_TITRE_VERROU,
  etatPin,
  nettoyerPin,
  preparerDeverrouillage,
  type Compte,
} from './session';

interface Props {
  comptes: readonly Compte[];
  raison: string;
  // Recomputes the PIN's hash under the account's salt and compares.
  verifierPin: (compte: Compte, pin: string) => Promise<boolean>;
  deverrouiller: (compte: Compte) => void;
}

export function EcranVerrou({ comptes, raison, verifierPin, deverrouiller }: Props) {
  const actifs = comptes.filter((c) => c.actif);
  const [identifiant, setIdentifiant] = useState((actifs[0] ?? comptes[0])?.identifiant ?? '');
  const [pin, setPin] = useState('');
  const [erreur, setErreur] = useState('');
  const [verification, setVerification] = useState(false);
  const boitePin = useRef<HTMLInputElement>(null);

  const soumettre = async (e: Event) => {
    e.preventDefault();
    if (verification) return;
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
    deverrouiller(preparation.compte);
  };

  return (
    <section class="vorela-carte vorela-acces vorela-verrou" aria-labelledby="verrou-titre">
      <h1 id="verrou-titre" class="vorela-acces-titre">
        VORELA Kadenzo
      </h1>
      <p class="vorela-acces-sous-titre">{raison || SOUS_TITRE_VERROU}</p>
      <form onSubmit={soumettre} noValidate>
        <label class="vorela-champ">
          <span>Compte *</span>
          {actifs.length > 1 ? (
            <select
              value={identifiant}
              onChange={(e) => {
                setIdentifiant(e.currentTarget.value);
                setErreur('');
              }}
            >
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
              onInput={(e) => {
                setIdentifiant(e.currentTarget.value);
                setErreur('');
              }}
            />
          )}
        </label>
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
        <button type="submit" class="vorela-bouton vorela-bouton-principal vorela-bouton-large" disabled={verification}>
          {verification ? 'Vérification...' : "Déverrouiller l'application"}
        </button>
      </form>
    </section>
  );
}
