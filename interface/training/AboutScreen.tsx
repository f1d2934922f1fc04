// The about screen: the product, its version and purpose, and the publisher.

import { EDITEUR, PRODUIT } from './editeur';
import { Signataire } from './Signataire';
import './training.css';

export function AboutScreen() {
  return (
    <section class="vorela-carte vorela-apropos">
      <div class="vorela-apropos__tete">
        <img class="vorela-apropos__icone" src={EDITEUR.images.icone} alt="" aria-hidden="true" />
        <span class="vorela-apropos__logo">
          <img src={EDITEUR.images.logo} alt="VORELA Kadenzo" />
        </span>
        <div>
          <h2 class="vorela-titre-ecran">À propos — {PRODUIT.nom}</h2>
          <p class="vorela-texte-discret">Version publique {PRODUIT.version}</p>
        </div>
      </div>
      <p>{PRODUIT.objet}</p>
      <p class="vorela-apropos__faits">
        <strong>Version publique :</strong> {PRODUIT.version}
        <br />
        <strong>Assistance officielle VORELA (WhatsApp) :</strong> {EDITEUR.numeroSupport}
        <br />
        <strong>Portail officiel :</strong> {EDITEUR.siteWeb}
      </p>
      <hr class="vorela-apropos__filet" />
      <div class="vorela-editeur" data-carte-editeur="">
        <p class="vorela-editeur__titre">Éditeur officiel</p>
        <p class="vorela-editeur__slogan">{EDITEUR.slogan}</p>
        <Signataire
          variante="editeur"
          tailles={{ signatureHauteur: 82, signatureLargeurMax: 148, sceau: 98, ecart: 14 }}
        />
      </div>
    </section>
  );
}
