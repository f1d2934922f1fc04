// The publisher's signature block: "POUR VORELA", the signatory's title, the
// signature and the seal side by side, a gold rule and the signatory's name.
// The title window and the about screen draw it at their own sizes.

import { EDITEUR } from './editeur';

export interface TaillesSignataire {
  signatureHauteur: number;
  signatureLargeurMax: number;
  sceau: number;
  ecart: number;
}

export function Signataire({
  tailles,
  lieu,
  variante,
}: {
  tailles: TaillesSignataire;
  lieu?: string;
  variante: 'titre' | 'editeur';
}) {
  return (
    <div class={'vorela-signataire vorela-signataire--' + variante}>
      {lieu && <p class="vorela-signataire__lieu">{lieu}</p>}
      <p class="vorela-signataire__pour">POUR {EDITEUR.marque}</p>
      <p class="vorela-signataire__titre">{EDITEUR.signataireTitre}</p>
      <div
        class="vorela-signataire__images"
        style={{ gap: tailles.ecart + 'px', minHeight: Math.max(tailles.sceau, 96) + 'px' }}
      >
        <img
          src={EDITEUR.images.signature}
          alt={'Signature de ' + EDITEUR.signataireNom}
          style={{ height: tailles.signatureHauteur + 'px', maxWidth: tailles.signatureLargeurMax + 'px' }}
        />
        <img src={EDITEUR.images.sceau} alt="Sceau officiel VORELA" width={tailles.sceau} height={tailles.sceau} />
      </div>
      <div class="vorela-signataire__filet" aria-hidden="true" />
      <p class="vorela-signataire__nom">{EDITEUR.signataireNom}</p>
    </div>
  );
}
