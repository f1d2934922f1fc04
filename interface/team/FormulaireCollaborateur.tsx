// The creation form of a collaborator and its invitation.

import { ROLES_COLLABORATEUR, sixChiffres, type SaisieCollaborateur } from './comptes';

export interface ChampsCreation extends SaisieCollaborateur {
  nomWifi: string;
}

interface Props {
  champs: ChampsCreation;
  changer: (champs: Partial<ChampsCreation>) => void;
  soumettre: () => void;
  occupe: boolean;
}

export function FormulaireCollaborateur({ champs, changer, soumettre, occupe }: Props) {
  const texte = (cle: keyof ChampsCreation) => (e: Event) =>
    changer({ [cle]: (e.currentTarget as HTMLInputElement).value });
  return (
    <form
      class="vorela-equipe-formulaire"
      noValidate
      onSubmit={(e) => {
        e.preventDefault();
        if (!occupe) soumettre();
      }}
    >
      <div class="vorela-equipe-grille">
        <label class="vorela-champ">
          <span>Nom complet *</span>
          <input value={champs.nomComplet} onInput={texte('nomComplet')} autocomplete="off" />
        </label>
        <label class="vorela-champ">
          <span>Identifiant *</span>
          <input value={champs.identifiant} onInput={texte('identifiant')} autocomplete="off" autocapitalize="none" />
        </label>
        <label class="vorela-champ">
          <span>Mot de passe *</span>
          <input
            type="password"
            value={champs.motDePasse}
            onInput={texte('motDePasse')}
            placeholder="6 caractères min."
            autocomplete="new-password"
          />
        </label>
        <label class="vorela-champ">
          <span>PIN (6 chiffres) *</span>
          <input
            type="password"
            inputMode="numeric"
            autocomplete="new-password"
            value={champs.pin}
            onInput={(e) => {
              const propre = sixChiffres(e.currentTarget.value);
              e.currentTarget.value = propre;
              changer({ pin: propre });
            }}
          />
        </label>
        <label class="vorela-champ">
          <span>Rôle</span>
          <select value={champs.role} onChange={(e) => changer({ role: e.currentTarget.value })}>
            {ROLES_COLLABORATEUR.map((r) => (
              <option key={r.role} value={r.role}>
                {r.libelle}
              </option>
            ))}
          </select>
        </label>
        <label class="vorela-champ">
          <span>N° WhatsApp</span>
          <input type="tel" value={champs.telephone} onInput={texte('telephone')} autocomplete="off" />
        </label>
        <label class="vorela-champ">
          <span>Nom Wi-Fi</span>
          <input value={champs.nomWifi} onInput={texte('nomWifi')} autocomplete="off" />
        </label>
      </div>
      <button type="submit" class="vorela-bouton vorela-bouton-principal" disabled={occupe}>
        {occupe ? 'Création en cours…' : 'Créer collaborateur & invitation 15 min'}
      </button>
    </form>
  );
}
