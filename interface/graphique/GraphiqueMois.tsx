// The month chart: twelve bars of a module's main amount, the current month
// picked out, each with a mark at the same month a year earlier; drawn as
// SVG, with the same figures as a table for screen readers.

import { useEffect, useState } from 'preact/hooks';
import { formaterMontant } from '../catalogue';
import { echelleHaute, montantCourt, type SerieMois } from './mois';
import './graphique.css';

const LARGEUR_ETROITE = 640;

function useEtroit(): boolean {
  const mesurer = () => typeof window !== 'undefined' && window.innerWidth < LARGEUR_ETROITE;
  const [etroit, setEtroit] = useState(mesurer);
  useEffect(() => {
    const surTaille = () => setEtroit(mesurer());
    window.addEventListener('resize', surTaille);
    return () => window.removeEventListener('resize', surTaille);
  }, []);
  return etroit;
}

/** "+275 %", "−12 %", or empty when there is nothing to compare with. */
export function texteVariation(variation: number | null): string {
  if (variation === null) return '';
  return (variation > 0 ? '+' : variation < 0 ? '−' : '') + Math.abs(variation) + ' %';
}

export interface ProprietesGraphique {
  serie: SerieMois;
  devise: string;
  /** Heading of the chart ("Ventes & Licences — Total total contrat"). */
  titre: string;
  /** Unique prefix of the element ids. */
  id: string;
}

export function GraphiqueMois({ serie, devise, titre, id }: ProprietesGraphique) {
  const etroit = useEtroit();
  const L = etroit ? 340 : 720;
  const H = etroit ? 190 : 210;
  const gauche = etroit ? 36 : 48;
  const bas = 24;
  const haut = 10;
  const hauteurUtile = H - bas - haut;
  const max = echelleHaute(Math.max(...serie.mois.flatMap((m) => [m.montant, m.anPasse])));
  const y = (v: number) => haut + hauteurUtile - (Math.max(0, v) / max) * hauteurUtile;
  const pas = (L - gauche - 4) / serie.mois.length;
  const largeurBarre = pas * 0.62;
  const courant = serie.mois[serie.mois.length - 1];
  const variation = texteVariation(serie.variation);
  const resume =
    'Ce mois (' +
    courant.long +
    ') : ' +
    formaterMontant(courant.montant, devise) +
    ' · même mois l’an passé : ' +
    formaterMontant(courant.anPasse, devise) +
    (variation ? ' (' + variation + ')' : '');

  return (
    <figure class="vorela-graphique vorela-carte" aria-labelledby={id + '-titre'}>
      <figcaption class="vorela-graphique-entete">
        <strong id={id + '-titre'}>{titre}</strong>
        <span class="vorela-graphique-resume">{resume}</span>
      </figcaption>
      <svg
        class="vorela-graphique-svg"
        viewBox={`0 0 ${L} ${H}`}
        role="img"
        aria-labelledby={id + '-svg-titre ' + id + '-svg-desc'}
        focusable="false"
      >
        <title id={id + '-svg-titre'}>{titre + ' sur 12 mois'}</title>
        <desc id={id + '-svg-desc'}>{resume + '. Le détail mois par mois suit dans un tableau.'}</desc>
        {[0, 0.5, 1].map((f) => (
          <g key={f} class="vorela-graphique-grille">
            <line x1={gauche} x2={L} y1={y(max * f)} y2={y(max * f)} />
            <text x={gauche - 4} y={y(max * f) + 4} text-anchor="end">
              {montantCourt(max * f)}
            </text>
          </g>
        ))}
        {serie.mois.map((m, i) => {
          const x = gauche + i * pas + (pas - largeurBarre) / 2;
          const estCourant = i === serie.mois.length - 1;
          const etiquette = !etroit || estCourant || i % 2 === 1;
          return (
            <g key={m.cle} class={estCourant ? 'vorela-graphique-mois courant' : 'vorela-graphique-mois'}>
              <rect x={x} y={y(m.montant)} width={largeurBarre} height={Math.max(0, y(0) - y(m.montant))} rx="2">
                <title>{m.long + ' : ' + formaterMontant(m.montant, devise)}</title>
              </rect>
              {m.anPasse > 0 && (
                <line class="an-passe" x1={x - 2} x2={x + largeurBarre + 2} y1={y(m.anPasse)} y2={y(m.anPasse)} />
              )}
              {etiquette && (
                <text x={x + largeurBarre / 2} y={H - 7} text-anchor="middle">
                  {m.court}
                </text>
              )}
            </g>
          );
        })}
      </svg>
      <div class="vorela-graphique-legende" aria-hidden="true">
        <span class="vorela-graphique-cle barre" /> Montant du mois
        <span class="vorela-graphique-cle courant" /> Mois en cours
        <span class="vorela-graphique-cle an-passe" /> Même mois l’an passé
      </div>
      <div role="table" class="vorela-visuellement-cache" aria-label={titre + ', mois par mois'}>
        <div role="row">
          <span role="columnheader">Mois</span>
          <span role="columnheader">Montant</span>
          <span role="columnheader">Même mois l’an passé</span>
        </div>
        {serie.mois.map((m) => (
          <div role="row" key={m.cle}>
            <span role="rowheader">{m.long}</span>
            <span role="cell">{formaterMontant(m.montant, devise)}</span>
            <span role="cell">{formaterMontant(m.anPasse, devise)}</span>
          </div>
        ))}
      </div>
    </figure>
  );
}
