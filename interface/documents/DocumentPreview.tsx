// The in-app A4 viewer: a modal with its bars, a stage showing one page of
// the document at a fitted or chosen zoom, and the print, save and share
// actions. The caller owns the request and the actions; the viewer owns
// zoom, page and full screen.

import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { useModale } from '../ui';
import { enregistrerFichier } from '../bridge';
import { dateDuJour } from '../catalogue';
import type { Orientation } from '../store';
import {
  appliquerAjustement,
  decouperPages,
  pageBornee,
  TAILLE_FEUILLE,
  zoomAjuste,
  zoomPas,
  type ModeZoom,
} from './apercu';
import { lignesAjustees } from './contenu';
import { FeuilleApercu, type TypeApercu } from './FeuilleApercu';
import { FORMAT_COURT, orientationDe } from './geometrie';
import type { DocumentRequest } from './types';
import './apercu.css';

export const MESSAGE_PARTAGE_IMPOSSIBLE = 'Partage PDF impossible.';

export interface ProprietesApercu {
  requete: DocumentRequest;
  typeDocument: TypeApercu;
  /** PDF of the same request (used to share when no share action is given). */
  genererPdf?: (r: DocumentRequest) => Promise<{ base64: string }>;
  /** Name of a shared PDF (default "document-vorela-<orientation>.pdf"). */
  nomPartage?: string;
  onOrientation: (o: Orientation) => void;
  onImprimer: () => Promise<unknown> | void;
  onEnregistrer: () => Promise<unknown> | void;
  onExterne?: () => Promise<unknown> | void;
  onPartager?: () => Promise<unknown> | void;
  onFermer: () => void;
  /** The caller's status text, shown when no action message is. */
  statut?: string | null;
  /** Save used by the default share (tests give their own). */
  enregistrer?: typeof enregistrerFichier;
}

function Icone(p: { nom: string }) {
  return <img class="vorela-icone" src={'/icones/' + p.nom + '.svg'} alt="" aria-hidden="true" />;
}

export function DocumentPreview(p: ProprietesApercu) {
  const orientation = orientationDe(p.requete.orientation);
  const requete: DocumentRequest = { ...p.requete, orientation, dateDocument: p.requete.dateDocument || dateDuJour() };
  const format = FORMAT_COURT[orientation];
  const pages = decouperPages(lignesAjustees(requete), orientation);

  const [zoom, setZoom] = useState(1);
  const [mode, setMode] = useState<ModeZoom>('width');
  const [pleinEcran, setPleinEcran] = useState(false);
  const [pageDemandee, setPage] = useState(0);
  const [message, setMessage] = useState<string | null>(null);
  const dernierPdf = useRef<{ cle: string; base64: string } | null>(null);
  const scene = useRef<HTMLDivElement>(null);
  const feuille = useRef<HTMLDivElement>(null);
  const boite = useRef<HTMLDivElement>(null);
  const garderFocus = useModale(boite);
  const page = pageBornee(pageDemandee, pages.length);
  const taille = TAILLE_FEUILLE[orientation];
  const [hauteurContenu, setHauteurContenu] = useState(taille.hauteur);

  // A new orientation or title starts again on page 1 at fit width.
  const cleDocument = orientation + '\u0000' + requete.titre;
  const premiereCle = useRef(cleDocument);
  useEffect(() => {
    if (premiereCle.current === cleDocument) return;
    premiereCle.current = cleDocument;
    setPage(0);
    setMode('width');
  }, [cleDocument]);

  // Fit: on the next frame, on window resizes and whenever the stage changes size.
  useLayoutEffect(() => {
    const ajuster = () => {
      const s = scene.current;
      const f = feuille.current;
      if (!s) return;
      const hauteur = Math.max(taille.hauteur, f ? f.scrollHeight : 0);
      setHauteurContenu(hauteur);
      const ajuste = zoomAjuste(
        mode,
        { largeur: s.clientWidth, hauteur: s.clientHeight },
        { largeur: taille.largeur, hauteur },
      );
      setZoom((z) => appliquerAjustement(z, ajuste));
    };
    const image = requestAnimationFrame(ajuster);
    ajuster();
    window.addEventListener('resize', ajuster);
    const observateur = typeof ResizeObserver !== 'undefined' ? new ResizeObserver(ajuster) : undefined;
    if (scene.current) observateur?.observe(scene.current);
    return () => {
      cancelAnimationFrame(image);
      window.removeEventListener('resize', ajuster);
      observateur?.disconnect();
    };
  }, [mode, zoom, page, pleinEcran, orientation, pages.length]);

  useEffect(() => {
    const touche = (e: KeyboardEvent) => {
      if (e.key === 'Escape') {
        e.preventDefault();
        p.onFermer();
      }
    };
    document.addEventListener('keydown', touche);
    return () => document.removeEventListener('keydown', touche);
  }, [p.onFermer]);

  const enCours = async (texte: string, travail: () => Promise<unknown> | void) => {
    setMessage(texte);
    try {
      await travail();
    } finally {
      setMessage(null);
    }
  };

  const partager = async () => {
    if (p.onPartager) {
      await p.onPartager();
      return;
    }
    setMessage('Préparation du partage PDF…');
    try {
      const cle = JSON.stringify(requete);
      if (dernierPdf.current?.cle !== cle) {
        if (!p.genererPdf) throw new Error('aucun générateur');
        dernierPdf.current = { cle, base64: (await p.genererPdf(requete)).base64 };
      }
      const nom = p.nomPartage || 'document-vorela-' + orientation + '.pdf';
      const resultat = await (p.enregistrer ?? enregistrerFichier)(
        nom,
        'application/pdf',
        dernierPdf.current.base64,
        false,
      );
      setMessage(resultat.ok ? 'Fichier prêt à partager : ' + (resultat.chemin || nom) : resultat.message);
    } catch (e) {
      console.error(e);
      setMessage(MESSAGE_PARTAGE_IMPOSSIBLE);
    }
  };

  const largeurCadre = Math.ceil(taille.largeur * zoom);
  const hauteurCadre = Math.ceil(hauteurContenu * zoom);
  const bouton = (actif: boolean) => 'vorela-bouton vorela-doc-petit' + (actif ? ' vorela-bouton-principal' : '');
  const premiereLigne = pages.slice(0, page).reduce((n, l) => n + l.length, 0);

  return (
    <div
      ref={boite}
      class={'vorela-doc-fond' + (pleinEcran ? ' vorela-doc-fond--plein' : '')}
      role="dialog"
      aria-modal="true"
      aria-label={requete.titre}
      onKeyDown={garderFocus}
    >
      <div class="vorela-doc-boite">
        <div class="vorela-doc-barre pas-impression">
          <button
            type="button"
            class="vorela-bouton vorela-doc-petit"
            aria-label="Retour à l'écran précédent"
            onClick={p.onFermer}
          >
            <Icone nom="chevron-gauche" />
            <span>Retour</span>
          </button>
          <span class="vorela-doc-barre__titre" title={requete.titre}>
            {requete.titre}
          </span>
          <button type="button" class="vorela-bouton vorela-doc-petit" onClick={p.onFermer}>
            Fermer
          </button>
        </div>
        <div class="vorela-doc-barre vorela-doc-barre--zoom pas-impression">
          <div class="vorela-doc-groupe" role="group" aria-label="Orientation">
            {(['portrait', 'landscape'] as const).map((o) => (
              <button
                key={o}
                type="button"
                class={bouton(orientation === o)}
                aria-pressed={orientation === o}
                onClick={() => o !== orientation && p.onOrientation(o)}
              >
                {o === 'portrait' ? 'Portrait' : 'Paysage'}
              </button>
            ))}
          </div>
          <div class="vorela-doc-groupe" role="group" aria-label="Zoom">
            <button
              type="button"
              class={bouton(false)}
              aria-label="Réduire le zoom"
              onClick={() => {
                setMode('manual');
                setZoom((z) => zoomPas(z, -1));
              }}
            >
              −
            </button>
            <span class="vorela-doc-zoom" aria-live="polite">
              {Math.round(zoom * 100) + ' %'}
            </span>
            <button
              type="button"
              class={bouton(false)}
              aria-label="Agrandir le zoom"
              onClick={() => {
                setMode('manual');
                setZoom((z) => zoomPas(z, 1));
              }}
            >
              +
            </button>
            <button
              type="button"
              class={bouton(mode === 'width')}
              title="Ajuster à la largeur"
              onClick={() => setMode('width')}
            >
              Largeur
            </button>
            <button
              type="button"
              class={bouton(mode === 'page')}
              title="Ajuster à la page entière"
              onClick={() => setMode('page')}
            >
              Page
            </button>
            <button type="button" class={bouton(false)} onClick={() => setPleinEcran((v) => !v)}>
              {pleinEcran ? 'Réduire' : 'Plein écran'}
            </button>
          </div>
          <div class="vorela-doc-groupe" role="group" aria-label="Pages">
            <button type="button" class={bouton(false)} disabled={page === 0} onClick={() => setPage(page - 1)}>
              Préc.
            </button>
            <span class="vorela-doc-page">{'Page ' + (page + 1) + ' / ' + pages.length}</span>
            <button
              type="button"
              class={bouton(false)}
              disabled={page >= pages.length - 1}
              onClick={() => setPage(page + 1)}
            >
              Suiv.
            </button>
          </div>
        </div>
        <div class="vorela-doc-scene" ref={scene}>
          <div class="vorela-doc-cadre" style={{ width: largeurCadre + 'px', height: hauteurCadre + 'px' }}>
            <div
              ref={feuille}
              class="vorela-doc-echelle"
              style={{
                width: taille.largeur + 'px',
                minHeight: taille.hauteur + 'px',
                transform: 'scale(' + zoom + ')',
              }}
            >
              <FeuilleApercu
                requete={requete}
                orientation={orientation}
                typeDocument={p.typeDocument}
                lignes={pages[page]}
                premiereLigne={premiereLigne}
                page={page}
                pages={pages.length}
              />
            </div>
          </div>
        </div>
        <div class="vorela-doc-barre vorela-doc-barre--bas pas-impression">
          <div class="vorela-doc-statut" role="status" aria-live="polite">
            {message ?? p.statut ?? ''}
          </div>
          <div class="vorela-doc-groupe">
            <button
              type="button"
              class={bouton(false)}
              onClick={() => void enCours("Ouverture de la boîte d'impression " + format + '…', p.onImprimer)}
            >
              <Icone nom="imprimer" />
              <span>Imprimer</span>
            </button>
            <button
              type="button"
              class={bouton(true)}
              onClick={() => void enCours('Enregistrement du PDF ' + format + '…', p.onEnregistrer)}
            >
              <Icone nom="exporter" />
              <span>Enregistrer PDF</span>
            </button>
            {(p.onPartager || p.genererPdf) && (
              <button type="button" class={bouton(false)} onClick={() => void partager()}>
                <Icone nom="partage" />
                <span>Partager</span>
              </button>
            )}
            {p.onExterne && (
              <button
                type="button"
                class={bouton(false)}
                title="Ouvrir dans une application PDF externe (facultatif)"
                onClick={() => void enCours('Enregistrement du PDF ' + format + '…', p.onExterne!)}
              >
                Externe
              </button>
            )}
          </div>
        </div>
      </div>
    </div>
  );
}
