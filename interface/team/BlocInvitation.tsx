// The invitation just generated: code, exact link, WhatsApp text, the three
// buttons and the QR code of the link.

import { useMemo } from 'preact/hooks';
import type { EtatLien, Invitation } from './invitations';
import { encoderQrSvg } from './qr';

interface Props {
  invitation: Invitation;
  texte: string;
  copierLien: () => void;
  copierTexte: () => void;
  envoyerWhatsApp: () => void;
  /** Whether the link works now (copying and sending are refused otherwise). */
  etatLien: EtatLien;
  activerPartage: () => void;
  activation: boolean;
}

export function BlocInvitation(p: Props) {
  const { invitation, texte, copierLien, copierTexte, envoyerWhatsApp, etatLien } = p;
  const image = useMemo(() => encoderQrSvg(invitation.lien_local, 200), [invitation.lien_local]);
  return (
    <section class="vorela-equipe-invitation" aria-label="Invitation générée" data-lien={etatLien}>
      {etatLien !== 'actif' && (
        <div class="vorela-equipe-invitation-alerte" role="status">
          <p>
            {etatLien === 'arrete'
              ? "Le partage Wi-Fi est arrêté : ce lien et ce QR Code ne s'ouvriront sur les téléphones qu'une fois le partage activé."
              : 'Aucun réseau Wi-Fi détecté sur cet appareil : connectez-le au Wi-Fi du studio, puis activez le partage.'}
          </p>
          <button
            type="button"
            class="vorela-bouton vorela-bouton-principal"
            onClick={p.activerPartage}
            disabled={p.activation}
          >
            Activer le partage Wi-Fi
          </button>
        </div>
      )}
      <div class="vorela-equipe-invitation-texte">
        <p>
          Code d'invitation 15 minutes : <strong class="vorela-equipe-code vorela-mono">{invitation.code}</strong>
        </p>
        <p class="vorela-equipe-lien">
          Lien exact : <span class="vorela-mono">{invitation.lien_local}</span>
        </p>
        <pre class="vorela-equipe-message" aria-label="Message d'invitation WhatsApp" tabIndex={0}>
          {texte}
        </pre>
        <div class="vorela-actions">
          <button type="button" class="vorela-bouton" onClick={copierLien}>
            Copier le lien
          </button>
          <button type="button" class="vorela-bouton" onClick={copierTexte}>
            Copier l'invitation
          </button>
          <button type="button" class="vorela-bouton vorela-bouton-principal" onClick={envoyerWhatsApp}>
            Envoyer sur WhatsApp
          </button>
        </div>
      </div>
      <figure class={'vorela-equipe-qr' + (etatLien !== 'actif' ? ' vorela-equipe-qr--inactif' : '')}>
        <img src={image} width={176} height={176} alt={'QR Code invitation ' + invitation.code} />
        <figcaption>
          {etatLien === 'actif' ? 'Scanner pour rejoindre' : 'Inactif tant que le partage est arrêté'}
        </figcaption>
      </figure>
    </section>
  );
}
