import { useState } from 'preact/hooks';
import type { ApiWifi } from './wifiApi';
import { seConnecter, validerCode, type ConnaissanceCompte, type Hachage, type SaisieConnexion } from './wifiConnexion';
import type { CompteWifi } from './wifiSession';
import { nettoyerPin } from './session';
import './wifi.css';

export interface ProprietesPageRejoindre {
  api: ApiWifi;
  hachage: Hachage;
  deviceLabel: string;
  appNom: string;
  structureNom: string;
  invite: string;
  // Why the last session ended, shown as the first error.
  message: string;
  connecte: (jeton: string, compte: CompteWifi, structure: Record<string, unknown> | null) => void;
  // A revoked account's refused sign-in: drops its queued changes and gives what to add to the error.
  compteRevoque?: (identifiant: string) => string;
}

const SAISIE_VIDE: SaisieConnexion = {
  identifiant: '',
  motDePasse: '',
  pin: '',
  nouveauMotDePasse: '',
  confirmationMotDePasse: '',
  nouveauPin: '',
  confirmationPin: '',
};

const INCONNU: ConnaissanceCompte = { sel: '', aMotDePasse: true, premierAcces: false, code: '' };

// Join and sign-in page of a collaborator's browser: the invitation code tab
// and the direct sign-in tab.
export function PageRejoindre(p: ProprietesPageRejoindre) {
  const [onglet, setOnglet] = useState<'code' | 'connexion'>('code');
  const [code, setCode] = useState(() => p.invite.replace(/\D/g, '').slice(0, 6));
  const [saisie, setSaisie] = useState<SaisieConnexion>(SAISIE_VIDE);
  const [connu, setConnu] = useState<ConnaissanceCompte>(INCONNU);
  const [nom, setNom] = useState('');
  const [verrouIdentifiant, setVerrouIdentifiant] = useState(false);
  const [erreur, setErreur] = useState(p.message);
  const [info, setInfo] = useState('');
  const [attente, setAttente] = useState(false);

  const changer = (cle: keyof SaisieConnexion, valeur: string) => setSaisie((s) => ({ ...s, [cle]: valeur }));
  const champPin = (cle: keyof SaisieConnexion) => (e: Event) => {
    const el = e.currentTarget as HTMLInputElement;
    const propre = nettoyerPin(el.value);
    el.value = propre;
    changer(cle, propre);
  };

  const allerA = (o: 'code' | 'connexion') => {
    setOnglet(o);
    setErreur('');
  };

  const connexionDirecte = () => {
    setConnu(INCONNU);
    setVerrouIdentifiant(false);
    setNom('');
    setInfo('');
    allerA('connexion');
  };

  const soumettreCode = async (e: Event) => {
    e.preventDefault();
    if (attente) return;
    setAttente(true);
    setErreur('');
    const r = await validerCode(p.api, code, p.deviceLabel);
    setAttente(false);
    if (!r.ok) return setErreur(r.erreur);
    const inv = r.invitation;
    setConnu({ sel: inv.sel, aMotDePasse: inv.aMotDePasse, premierAcces: inv.premierAcces, code: inv.code });
    setNom(inv.nom);
    setSaisie({ ...SAISIE_VIDE, identifiant: inv.identifiant });
    setVerrouIdentifiant(true);
    setInfo(r.info);
    setOnglet('connexion');
  };

  const soumettreConnexion = async (e: Event) => {
    e.preventDefault();
    if (attente) return;
    setAttente(true);
    setErreur('');
    const r = await seConnecter(p.api, p.hachage, saisie, connu, p.deviceLabel);
    setAttente(false);
    if (r.etape === 'ok') return p.connecte(r.jeton, r.compte, r.structure);
    if (r.connaissance) setConnu(r.connaissance);
    const abandon = r.etape === 'erreur' && r.revoque ? (p.compteRevoque?.(saisie.identifiant) ?? '') : '';
    setErreur(abandon ? r.erreur + ' ' + abandon : r.erreur);
  };

  const premier = connu.premierAcces;
  return (
    <section class="vorela-carte vorela-acces vorela-rejoindre" aria-labelledby="rejoindre-titre">
      <h1 id="rejoindre-titre" class="vorela-acces-titre">
        {onglet === 'code' ? "Rejoindre l'équipe" : 'Connexion collaborateur'}
      </h1>
      <p class="vorela-acces-sous-titre">
        {(p.appNom || 'VORELA Kadenzo') + ' · ' + (p.structureNom || "Réseau Wi-Fi local de l'équipe")}
      </p>
      <div class="vorela-onglets" role="tablist">
        <button
          type="button"
          role="tab"
          aria-selected={onglet === 'code'}
          class={onglet === 'code' ? 'actif' : ''}
          onClick={() => allerA('code')}
        >
          Code d'invitation (15 min)
        </button>
        <button
          type="button"
          role="tab"
          aria-selected={onglet === 'connexion'}
          class={onglet === 'connexion' ? 'actif' : ''}
          onClick={connexionDirecte}
        >
          Connexion directe
        </button>
      </div>
      {info && onglet === 'connexion' && (
        <p class="vorela-message vorela-message-info" role="status">
          {info}
        </p>
      )}
      {onglet === 'code' ? (
        <form onSubmit={soumettreCode} noValidate>
          <p>
            Saisissez le code d'invitation à 6 chiffres (valable 15 minutes) communiqué par le Propriétaire de
            l'appareil maître.
          </p>
          <label class="vorela-champ">
            <span>Code d'invitation à 6 chiffres *</span>
            <input
              inputMode="numeric"
              autocomplete="one-time-code"
              placeholder="000000"
              value={code}
              onInput={(e) => {
                const propre = nettoyerPin(e.currentTarget.value);
                e.currentTarget.value = propre;
                setCode(propre);
              }}
            />
          </label>
          {erreur && (
            <p class="vorela-message vorela-message-erreur" role="alert">
              {erreur}
            </p>
          )}
          <button type="submit" class="vorela-bouton vorela-bouton-principal vorela-bouton-large" disabled={attente}>
            {attente ? 'Vérification en cours...' : "Valider le code d'invitation"}
          </button>
        </form>
      ) : (
        <form onSubmit={soumettreConnexion} noValidate>
          {nom && <p class="vorela-rejoindre-nom">Collaborateur : {nom}</p>}
          <label class="vorela-champ">
            <span>Identifiant collaborateur *</span>
            <input
              value={saisie.identifiant}
              readOnly={verrouIdentifiant}
              autocomplete="username"
              autocapitalize="none"
              onInput={(e) => {
                changer('identifiant', e.currentTarget.value);
                setConnu(INCONNU);
              }}
            />
          </label>
          {connu.aMotDePasse && (
            <label class="vorela-champ">
              <span>{premier ? 'Mot de passe initial (remis par le Propriétaire) *' : 'Mot de passe personnel *'}</span>
              <input
                type="password"
                autocomplete="current-password"
                value={saisie.motDePasse}
                onInput={(e) => changer('motDePasse', e.currentTarget.value)}
              />
            </label>
          )}
          <label class="vorela-champ">
            <span>{premier ? 'Code PIN initial à 6 chiffres *' : 'Code PIN personnel à 6 chiffres *'}</span>
            <input
              type="password"
              inputMode="numeric"
              placeholder="••••••"
              value={saisie.pin}
              onInput={champPin('pin')}
            />
          </label>
          {premier && (
            <fieldset class="vorela-premier-acces">
              <legend>Premier accès — Personnalisation obligatoire</legend>
              <label class="vorela-champ">
                <span>Nouveau mot de passe personnel (6+ car.) *</span>
                <input
                  type="password"
                  autocomplete="new-password"
                  value={saisie.nouveauMotDePasse}
                  onInput={(e) => changer('nouveauMotDePasse', e.currentTarget.value)}
                />
              </label>
              <label class="vorela-champ">
                <span>Confirmer le nouveau mot de passe *</span>
                <input
                  type="password"
                  autocomplete="new-password"
                  value={saisie.confirmationMotDePasse}
                  onInput={(e) => changer('confirmationMotDePasse', e.currentTarget.value)}
                />
              </label>
              <label class="vorela-champ">
                <span>Nouveau PIN (6 chiffres) *</span>
                <input
                  type="password"
                  inputMode="numeric"
                  placeholder="••••••"
                  value={saisie.nouveauPin}
                  onInput={champPin('nouveauPin')}
                />
              </label>
              <label class="vorela-champ">
                <span>Confirmer le nouveau PIN *</span>
                <input
                  type="password"
                  inputMode="numeric"
                  placeholder="••••••"
                  value={saisie.confirmationPin}
                  onInput={champPin('confirmationPin')}
                />
              </label>
            </fieldset>
          )}
          {erreur && (
            <p class="vorela-message vorela-message-erreur" role="alert">
              {erreur}
            </p>
          )}
          <button type="submit" class="vorela-bouton vorela-bouton-principal vorela-bouton-large" disabled={attente}>
            {attente && <span class="vorela-rotation" aria-hidden="true" />}
            {attente
              ? 'Authentification sécurisée...'
              : premier
                ? "Enregistrer mes accès et ouvrir l'application"
                : "Se connecter à l'équipe"}
          </button>
        </form>
      )}
    </section>
  );
}
