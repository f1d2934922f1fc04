// The owner's manual check of an invitation code.

import { sixChiffres } from './comptes';

interface Props {
  code: string;
  changer: (code: string) => void;
  valider: () => void;
  occupe: boolean;
}

export function VerificationCode({ code, changer, valider, occupe }: Props) {
  return (
    <form
      class="vorela-equipe-verification"
      noValidate
      aria-labelledby="equipe-verifier-titre"
      onSubmit={(e) => {
        e.preventDefault();
        if (!occupe) valider();
      }}
    >
      <h3 id="equipe-verifier-titre">Vérifier un code d'invitation (15 minutes)</h3>
      <div class="vorela-equipe-ligne">
        <input
          aria-label="Code d'invitation à vérifier"
          class="vorela-mono"
          inputMode="numeric"
          autocomplete="off"
          placeholder="Code à 6 chiffres"
          value={code}
          onInput={(e) => {
            const propre = sixChiffres(e.currentTarget.value);
            e.currentTarget.value = propre;
            changer(propre);
          }}
        />
        <button type="submit" class="vorela-bouton" disabled={occupe}>
          Valider l'invitation
        </button>
      </div>
    </form>
  );
}
