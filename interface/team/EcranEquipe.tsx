// The team screen "Équipe & Wi-Fi": the sharing card (a slot), the message
// line, then one card with the creation form, the invitation just generated,
// the manual code check, the account table and the sync buttons (a slot).

import type { ComponentChildren } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import { paysParCode } from '../catalogue';
import { NOM_APPLICATION } from '../bridge';
import type { Compte } from '../store';
import { BlocInvitation } from './BlocInvitation';
import { FormulaireCollaborateur, type ChampsCreation } from './FormulaireCollaborateur';
import { TableComptes } from './TableComptes';
import { VerificationCode } from './VerificationCode';
import { NOM_WIFI_PAR_DEFAUT, ROLE_PAR_DEFAUT, numeroWhatsApp } from './comptes';
import {
  MESSAGE_LIEN_ARRETE,
  MESSAGE_LIEN_SANS_RESEAU,
  adresseJoignable,
  lienInvitation,
  messageInvitation,
  type Invitation,
} from './invitations';
import { partage } from './partagePage';
import { basculerAcces, creerCollaborateur, inviterDeNouveau, validerCodeManuel } from './operations';
import { servicesEquipeLocaux, type ServicesEquipe } from './services';
import './equipe.css';

export interface MessageEquipe {
  texte: string;
  erreur: boolean;
}

/** A slot's content, or a function given the screen's message line. */
export type EmplacementEquipe =
  ComponentChildren | ((signaler: (m: MessageEquipe | null) => void) => ComponentChildren);

export interface ProprietesEcranEquipe {
  /** The signed-in account: actor of the audit entries, signatory of invitations. */
  compte: Compte;
  /** Country of the organisation: its dialling code prefills the WhatsApp number. */
  paysCode: string;
  /** The local sharing card at the top of the screen. */
  carteHaut?: EmplacementEquipe;
  /** The sync package buttons at the bottom of the card. */
  actionsBas?: EmplacementEquipe;
  /** When given, the shown invitation's link is rebuilt on it as soon as it changes. */
  adresseBase?: string;
  services?: ServicesEquipe;
  /** Raised when accounts changed elsewhere (a collaborator's first access): the table is read again. */
  revisionComptes?: number;
}

const MESSAGE_ECHEC = "L'opération n'a pas pu être enregistrée sur cet appareil. Réessayez.";

export function EcranEquipe(p: ProprietesEcranEquipe) {
  const s = p.services ?? servicesEquipeLocaux;
  const [comptes, setComptes] = useState<Compte[]>([]);
  const [message, setMessage] = useState<MessageEquipe | null>(null);
  const [invitation, setInvitation] = useState<Invitation | null>(null);
  const [code, setCode] = useState('');
  const [occupe, setOccupe] = useState(false);
  const [champs, setChamps] = useState<ChampsCreation>(() => ({
    nomComplet: '',
    identifiant: '',
    motDePasse: '',
    pin: '',
    role: ROLE_PAR_DEFAUT,
    telephone: paysParCode(p.paysCode).indicatif + ' ',
    nomWifi: NOM_WIFI_PAR_DEFAUT,
  }));

  const recharger = () => s.lireComptes().then(setComptes, () => {});
  useEffect(() => void recharger(), [s, p.revisionComptes]);

  // The sharing state decides the links' address and whether they work now;
  // while sharing is off it is read again, so a changed network shows.
  const [etatPartage, setEtatPartage] = useState(partage.etat);
  const [activation, setActivation] = useState(false);
  useEffect(() => partage.abonner(setEtatPartage), []);
  useEffect(() => {
    if (!partage.etat.actif) partage.initialiser().catch(() => {});
  }, []);
  const joignable = adresseJoignable(etatPartage);
  const base = p.adresseBase ?? joignable.base;

  // The address changed while an invitation is shown (sharing started, the network changed): its link follows.
  useEffect(() => {
    if (base)
      setInvitation(
        (i) =>
          i && (i.lien_local === lienInvitation(base, i.code) ? i : { ...i, lien_local: lienInvitation(base, i.code) }),
      );
  }, [base]);

  const info = (texte: string) => setMessage({ texte, erreur: false });
  const refus = (texte: string) => setMessage(texte ? { texte, erreur: true } : null);

  // One action at a time; a failed store operation is reported, never lost silently.
  const executer = async (action: () => Promise<void>) => {
    if (occupe) return;
    setOccupe(true);
    try {
      await action();
    } catch (e) {
      console.error(e);
      refus(MESSAGE_ECHEC);
    } finally {
      setOccupe(false);
      recharger();
    }
  };

  const creer = () =>
    executer(async () => {
      const r = await creerCollaborateur(s, champs, p.compte);
      if (!r.ok) return refus(r.message);
      setInvitation(r.invitation);
      setChamps((c) => ({
        ...c,
        nomComplet: '',
        identifiant: '',
        motDePasse: '',
        pin: '',
        telephone: paysParCode(p.paysCode).indicatif + ' ',
      }));
      info(r.message);
    });

  const inviter = (compte: Compte) =>
    executer(async () => {
      const r = await inviterDeNouveau(s, compte);
      if (!r.ok) return refus(r.message);
      setInvitation(r.invitation);
      info(r.message);
    });

  const valider = () =>
    executer(async () => {
      const r = await validerCodeManuel(s, code);
      if (!r.ok) return refus(r.message);
      setCode('');
      info(r.message);
    });

  const basculer = (compte: Compte) =>
    executer(async () => {
      const r = await basculerAcces(s, compte, p.compte);
      if (r.ok) info(r.message);
    });

  // Copying or sending a link that cannot work is refused, with the reason.
  const siJoignable = (action: () => void) => () => {
    if (joignable.etat === 'arrete') return refus(MESSAGE_LIEN_ARRETE);
    if (joignable.etat === 'sans-reseau') return refus(MESSAGE_LIEN_SANS_RESEAU);
    action();
  };
  const activerPartage = async () => {
    if (activation) return;
    setActivation(true);
    try {
      const r = await partage.basculer(p.compte.identifiant);
      (r.ok ? info : refus)(r.message);
    } finally {
      setActivation(false);
    }
  };

  const texte = invitation ? messageInvitation(NOM_APPLICATION, invitation, champs.nomWifi, p.compte.nom_complet) : '';
  const rendre = (slot: EmplacementEquipe) => (typeof slot === 'function' ? slot(setMessage) : slot);

  return (
    <div class="vorela-equipe">
      {p.carteHaut !== undefined && rendre(p.carteHaut)}
      {message && (
        <p
          class={`vorela-message ${message.erreur ? 'vorela-message-erreur' : 'vorela-message-info'}`}
          role={message.erreur ? 'alert' : 'status'}
        >
          {message.texte}
        </p>
      )}
      <section class="vorela-carte vorela-equipe-carte" aria-labelledby="equipe-creer-titre">
        <h2 id="equipe-creer-titre">Créer un collaborateur & générer son invitation (15 min)</h2>
        <FormulaireCollaborateur
          champs={champs}
          changer={(c) => setChamps((avant) => ({ ...avant, ...c }))}
          soumettre={creer}
          occupe={occupe}
        />
        {invitation && (
          <BlocInvitation
            invitation={invitation}
            texte={texte}
            copierLien={siJoignable(
              () =>
                void s
                  .copier(invitation.lien_local)
                  .then(() => info("Lien d'invitation exact copié dans le presse-papiers.")),
            )}
            copierTexte={siJoignable(
              () => void s.copier(texte).then(() => info("Message d'invitation copié dans le presse-papiers.")),
            )}
            envoyerWhatsApp={siJoignable(
              () => void s.ouvrirWhatsApp(texte, numeroWhatsApp(invitation.telephone_whatsapp, p.paysCode)),
            )}
            etatLien={joignable.etat}
            activerPartage={() => void activerPartage()}
            activation={activation}
          />
        )}
        <VerificationCode code={code} changer={setCode} valider={valider} occupe={occupe} />
        <TableComptes comptes={comptes} occupe={occupe} inviter={inviter} basculer={basculer} />
        {p.actionsBas !== undefined && rendre(p.actionsBas)}
      </section>
    </div>
  );
}
