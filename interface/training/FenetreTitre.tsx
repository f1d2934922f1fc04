// The title window: the certificate or diploma drawn on screen, and the
// button that saves it as an A4 PDF file.

import { useEffect, useRef, useState } from 'preact/hooks';
import { useModale } from '../ui';
import { EDITEUR, PRODUIT } from './editeur';
import { Icone } from '../ui';
import { Signataire } from './Signataire';
import { titreLigne } from './certificat';
import type { CertificateRequest } from './quiz';

export function phraseEcran(d: CertificateRequest): string {
  return d.typeTitre === 'diplome'
    ? `VORELA certifie que ${d.apprenant} a réussi l'intégralité des 5 modules de formation à l'utilisation de ${PRODUIT.nom}.`
    : `VORELA certifie que ${d.apprenant} a réussi le module « ${d.moduleNom ?? ''} » de ${PRODUIT.nom} avec la note vérifiée de ${d.note ?? 0}/20.`;
}

interface Props {
  demande: CertificateRequest;
  fermer: () => void;
  /** Saves the PDF; resolves with the message to show. */
  telecharger: (d: CertificateRequest) => Promise<string>;
}

export function FenetreTitre({ demande, fermer, telecharger }: Props) {
  const [enCours, setEnCours] = useState(false);
  const [message, setMessage] = useState('');
  const boutonFermer = useRef<HTMLButtonElement>(null);

  const boite = useRef<HTMLDivElement>(null);
  const garderFocus = useModale(boite, () => boutonFermer.current);
  useEffect(() => {
    const touche = (e: KeyboardEvent) => e.key === 'Escape' && fermer();
    window.addEventListener('keydown', touche);
    return () => window.removeEventListener('keydown', touche);
  }, []);

  const lancer = async () => {
    setEnCours(true);
    setMessage('');
    try {
      setMessage(await telecharger(demande));
    } finally {
      setEnCours(false);
    }
  };

  return (
    <div
      class="vorela-voile"
      role="presentation"
      onClick={(e) => e.target === e.currentTarget && fermer()}
      onKeyDown={garderFocus}
    >
      <div
        ref={boite}
        class="vorela-dialogue vorela-titre-fenetre"
        role="dialog"
        aria-modal="true"
        aria-label="Titre officiel VORELA"
      >
        <div class="vorela-titre-fenetre__barre">
          <h2>{demande.typeTitre === 'diplome' ? 'Diplôme officiel VORELA' : 'Certificat de réussite VORELA'}</h2>
          <button type="button" class="vorela-bouton" ref={boutonFermer} onClick={fermer}>
            Fermer
          </button>
        </div>
        <div class="vorela-titre-carte">
          <div class="vorela-titre-carte__bande" aria-hidden="true" />
          <div class="vorela-titre-carte__entete">
            <div>
              <strong class="vorela-titre-carte__marque">{EDITEUR.marque}</strong>
              <em class="vorela-titre-carte__slogan">{EDITEUR.slogan}</em>
              <span class="vorela-titre-carte__numero">{EDITEUR.numeroSupport}</span>
            </div>
            <img class="vorela-titre-carte__logo" src={EDITEUR.images.logo} alt="VORELA Kadenzo" />
            <div class="vorela-titre-carte__refs">
              <span>
                <strong>Réf. :</strong> {demande.reference}
              </span>
              <span>Réussite : {demande.dateReussite}</span>
              <span>Délivré le : {demande.dateDelivrance}</span>
            </div>
          </div>
          <p class="vorela-titre-carte__ligne">{titreLigne(demande)}</p>
          <p class="vorela-titre-carte__apprenant">{demande.apprenant}</p>
          <p class="vorela-titre-carte__phrase">{phraseEcran(demande)}</p>
          <div class="vorela-titre-carte__signature">
            <Signataire
              variante="titre"
              lieu={`Fait à ${EDITEUR.villeSignature}, le ${demande.dateDelivrance}`}
              tailles={{ signatureHauteur: 76, signatureLargeurMax: 140, sceau: 92, ecart: 12 }}
            />
          </div>
        </div>
        <div class="vorela-actions">
          <button type="button" class="vorela-bouton vorela-bouton-principal" disabled={enCours} onClick={lancer}>
            <Icone nom="exporter" inverse />
            {enCours ? 'Génération du PDF…' : 'Télécharger en PDF officiel'}
          </button>
        </div>
        {message && (
          <p class="vorela-message vorela-message-info" role="status">
            {message}
          </p>
        )}
      </div>
    </div>
  );
}
