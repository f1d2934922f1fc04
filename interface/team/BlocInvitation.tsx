// The invitation just generated: code, exact link, WhatsApp text, the three
// buttons and the QR code of the link.

import { useMemo } from 'preact/hooks';
import type { Invitation } from './invitations';
import { encoderQrSvg } from './qr';

interface Props {
  invitation: Invitation;
  texte: string;
  copierLien: () => void;
  copierTexte: () => void;
  envoyerWhatsApp: () => void;
}

export function BlocInvitation({ invitation, texte, copierLien, copierTexte, envoyerWhatsApp }: Props) {
  const image = useMemo(() => encoderQrSvg(invitation.lien_local, 200), [invitation.lien_local]);
  return (
    <section class="vorela-equipe-invitation" aria-label="Invitation générée">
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
      <figure class="vorela-equipe-qr">
        <img src={image} width={176} height={176} alt={'QR Code invitation ' + invitation.code} />
        <figcaption>Scanner pour rejoindre</figcaption>
      </figure>
    </section>
  );
}
