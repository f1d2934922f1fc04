import { useEffect, useState } from 'preact/hooks';
import { PAYS, libellePays, paysParCode } from '../catalogue';
import { ecrireBrouillon, lireBrouillon, nettoyerPin, verifierAssistant, type BrouillonAssistant } from './session';

export interface DonneesAssistant {
  brouillon: BrouillonAssistant;
  pin: string;
}

export const MESSAGE_VERSION_NAVIGATEUR =
  'Vous utilisiez VORELA Kadenzo dans votre navigateur\u00a0? Vos fiches y sont restées\u00a0: créez votre compte, ' +
  'puis restaurez ici la sauvegarde faite depuis la version navigateur (Paramètres › « Restaurer sauvegarde »).';

/**
 * The program's own window serves the page under a private address, never
 * over plain http like browser mode or the Wi-Fi server: only there can the
 * records of an earlier browser-mode use be elsewhere.
 */
export function dansFenetreProgramme(adresse: Pick<Location, 'protocol' | 'host'> = location): boolean {
  return adresse.protocol === 'vorela:' || (adresse.protocol === 'https:' && adresse.host === 'app.vorela');
}

// The settings record written at set-up, from the assistant's fields.
export function structureDepuisAssistant(b: BrouillonAssistant) {
  const pays = paysParCode(b.paysCode);
  return {
    nomOrganisme: b.nomOrganisme.trim() || 'Mon Entreprise',
    niveaux: [] as string[],
    paysCode: pays.code,
    devise: pays.deviseAffichee,
    mentionsDroite: `${pays.nom}\nDevise : ${pays.deviseAffichee} (${pays.devise})`,
    villeSignature: b.villeSignature.trim() || 'Brazzaville',
    signataireTitre: '',
    signataireNom: b.signataireNom.trim(),
    signataireFonction: b.signataireFonction.trim() || 'Le Responsable',
    afficherLogo: false,
    apposerSignature: false,
    apposerCachet: false,
  };
}

interface Props {
  creer: (donnees: DonneesAssistant) => Promise<void>;
}

export function Assistant({ creer }: Props) {
  const [brouillon, setBrouillon] = useState<BrouillonAssistant>(lireBrouillon);
  const [pin, setPin] = useState('');
  const [confirmation, setConfirmation] = useState('');
  const [message, setMessage] = useState('');
  const [occupe, setOccupe] = useState(false);

  useEffect(() => ecrireBrouillon(brouillon), [brouillon]);

  const changer = (cle: keyof BrouillonAssistant) => (e: Event) => {
    const valeur = (e.currentTarget as HTMLInputElement).value;
    setBrouillon((b) => ({ ...b, [cle]: valeur }));
    setMessage('');
  };

  // A message is about what was typed: it goes as soon as a field or the step changes.
  const saisirPin = (ecrire: (v: string) => void) => (e: Event) => {
    const boite = e.currentTarget as HTMLInputElement;
    const propre = nettoyerPin(boite.value);
    boite.value = propre;
    ecrire(propre);
    setMessage('');
  };
  const allerEtape = (etape: 1 | 2) => {
    setBrouillon((b) => ({ ...b, etape }));
    setMessage('');
  };

  const soumettre = async (e: Event) => {
    e.preventDefault();
    if (occupe) return;
    const erreur = verifierAssistant(brouillon.identifiant, pin, confirmation);
    if (erreur) return setMessage(erreur);
    setMessage('');
    setOccupe(true);
    try {
      await creer({ brouillon, pin });
    } catch (err) {
      setMessage(`Création du compte impossible : ${(err as Error).message}`);
      setOccupe(false);
    }
  };

  return (
    <section class="vorela-carte vorela-acces vorela-assistant" aria-labelledby="assistant-titre">
      <h1 id="assistant-titre" class="vorela-acces-titre">
        VORELA Kadenzo
      </h1>
      <p class="vorela-acces-sous-titre">Initialisation de l'appareil maître</p>
      {dansFenetreProgramme() && (
        <p class="vorela-message vorela-message-info" role="note">
          {MESSAGE_VERSION_NAVIGATEUR}
        </p>
      )}
      <form onSubmit={soumettre} noValidate>
        {brouillon.etape === 1 ? (
          <>
            <label class="vorela-champ">
              <span>Identifiant du Propriétaire *</span>
              <input value={brouillon.identifiant} onInput={changer('identifiant')} autocomplete="username" />
            </label>
            <label class="vorela-champ">
              <span>Code PIN personnel (6 chiffres) *</span>
              <input
                type="password"
                inputMode="numeric"
                autocomplete="new-password"
                value={pin}
                onInput={saisirPin(setPin)}
              />
            </label>
            <label class="vorela-champ">
              <span>Confirmer le PIN *</span>
              <input
                type="password"
                inputMode="numeric"
                autocomplete="new-password"
                value={confirmation}
                onInput={saisirPin(setConfirmation)}
              />
            </label>
            <label class="vorela-champ">
              <span>Pays et devise (CFA / RDC hors ligne) *</span>
              <select value={brouillon.paysCode} onChange={changer('paysCode')}>
                {PAYS.map((p) => (
                  <option value={p.code} key={p.code}>
                    {libellePays(p)}
                  </option>
                ))}
              </select>
            </label>
          </>
        ) : (
          <>
            <label class="vorela-champ">
              <span>Nom de votre structure</span>
              <input value={brouillon.nomOrganisme} onInput={changer('nomOrganisme')} />
            </label>
            <label class="vorela-champ">
              <span>Ville de signature</span>
              <input value={brouillon.villeSignature} onInput={changer('villeSignature')} />
            </label>
            <label class="vorela-champ">
              <span>Nom complet du signataire</span>
              <input value={brouillon.signataireNom} onInput={changer('signataireNom')} />
            </label>
            <label class="vorela-champ">
              <span>Fonction du signataire</span>
              <input value={brouillon.signataireFonction} onInput={changer('signataireFonction')} />
            </label>
          </>
        )}
        {message && (
          <p class="vorela-message vorela-message-erreur" role="alert">
            {message}
          </p>
        )}
        <div class="vorela-actions">
          {brouillon.etape === 1 ? (
            <button type="button" class="vorela-bouton" onClick={() => allerEtape(2)}>
              Configurer ma structure
            </button>
          ) : (
            <button type="button" class="vorela-bouton" onClick={() => allerEtape(1)}>
              Précédent
            </button>
          )}
          <button type="submit" class="vorela-bouton vorela-bouton-principal" disabled={occupe}>
            Créer le compte et démarrer
          </button>
        </div>
      </form>
    </section>
  );
}
