// One page of a document as the viewer shows it: an A4 sheet imitating the
// official document (stripe, header, title, table slice, totals and
// signature on the last page, footer).

import { PADDING_DENSITE, type CellStyle, type Orientation } from '../store';
import {
  alignementCellule,
  densite,
  fonctionSignataire,
  imagesSignature,
  logoAffiche,
  mentionsEntete,
  niveaux,
  nomSignataire,
  texteFaitA,
  totauxAjustes,
} from './contenu';
import { FORMAT_COURT } from './geometrie';
import type { DocumentRequest } from './types';

export type TypeApercu = 'fiche' | 'liste';

const SOUS_TITRE: { readonly [o in Orientation]: string } = {
  portrait: 'Format Portrait (A4 vertical) (210 × 297 mm)',
  landscape: 'Format Paysage (A4 horizontal) (297 × 210 mm)',
};

function styleCase(style: CellStyle | undefined, r: DocumentRequest, colonne: number) {
  return {
    textAlign: alignementCellule(style, r, colonne),
    verticalAlign: style?.v ?? 'middle',
    padding: PADDING_DENSITE[style?.pad ?? densite(r)],
  };
}

export interface ProprietesFeuille {
  requete: DocumentRequest;
  orientation: Orientation;
  typeDocument: TypeApercu;
  /** Rows of this page and their index in the whole body (for the cell styles). */
  lignes: readonly string[][];
  premiereLigne: number;
  page: number;
  pages: number;
}

export function FeuilleApercu(p: ProprietesFeuille) {
  const r = p.requete;
  const derniere = p.page === p.pages - 1;
  const logo = logoAffiche(r);
  const { signature, cachet } = imagesSignature(r);
  const totaux = derniere ? totauxAjustes(r) : undefined;
  const nom = nomSignataire(r);
  const n = r.entetes.length;
  const format = FORMAT_COURT[p.orientation];

  return (
    <div class={'vorela-doc-feuille vorela-doc-feuille--' + p.orientation}>
      <div class="vorela-doc-feuille__bande" aria-hidden="true">
        <span />
        <span />
      </div>
      <div class="vorela-doc-feuille__entete">
        <div>
          <div class="vorela-doc-feuille__organisme">{r.structure.nomOrganisme}</div>
          {niveaux(r).map((l, i) => (
            <div key={i} class="vorela-doc-feuille__niveau">
              {l}
            </div>
          ))}
        </div>
        <div class="vorela-doc-feuille__logo">{logo && <img src={logo} alt="Logo" />}</div>
        <div class="vorela-doc-feuille__mentions">
          {[...mentionsEntete(r), 'Format : ' + format].map((l, i) => (
            <div key={i}>{l}</div>
          ))}
        </div>
      </div>
      <h2 class="vorela-doc-feuille__titre">{r.titre}</h2>
      {r.sousTitre && <div class="vorela-doc-feuille__sous-titre">{r.sousTitre}</div>}
      <div class="vorela-doc-feuille__sous-titre">
        {SOUS_TITRE[p.orientation] + (n > 0 ? ' · ' + n + ' colonnes' : '')}
      </div>
      {n > 0 && (
        <table class={'vorela-doc-table' + (p.typeDocument === 'fiche' ? ' vorela-doc-table--fiche' : '')}>
          {r.largeursColonnes && r.largeursColonnes.length === n && (
            <colgroup>
              {r.largeursColonnes.map((l, j) => (
                <col key={j} style={{ width: l }} />
              ))}
            </colgroup>
          )}
          <thead>
            <tr>
              {r.entetes.map((t, j) => (
                <th key={j} style={styleCase(r.alignementsEntetes?.[j], r, j)}>
                  {t}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {p.lignes.map((ligne, i) => (
              <tr key={p.premiereLigne + i}>
                {ligne.map((t, j) => (
                  <td key={j} style={styleCase(r.alignementsCellules?.[p.premiereLigne + i]?.[j], r, j)}>
                    {t}
                  </td>
                ))}
              </tr>
            ))}
          </tbody>
          {totaux && (
            <tfoot>
              <tr>
                {totaux.map((t, j) => (
                  <td
                    key={j}
                    style={{
                      textAlign: r.alignements?.[j] ?? (j === 0 ? 'left' : 'right'),
                      padding: PADDING_DENSITE[densite(r)],
                    }}
                  >
                    {t}
                  </td>
                ))}
              </tr>
            </tfoot>
          )}
        </table>
      )}
      {derniere && r.signable && (
        <div class="vorela-doc-signature">
          <div class="vorela-doc-signature__lieu">{texteFaitA(r)}</div>
          <div class="vorela-doc-signature__fonction">{fonctionSignataire(r)}</div>
          {signature || cachet ? (
            <>
              <div class="vorela-doc-signature__images">
                {signature && <img class="vorela-doc-signature__signature" src={signature} alt="Signature" />}
                {cachet && <img class="vorela-doc-signature__cachet" src={cachet} alt="Cachet" />}
              </div>
              <div class="vorela-doc-signature__importee">Signature importée</div>
            </>
          ) : (
            <div class="vorela-doc-signature__manuscrite">Signature et cachet</div>
          )}
          {nom && <div class="vorela-doc-signature__nom">{nom}</div>}
        </div>
      )}
      <div class="vorela-doc-feuille__pied">
        <span>{r.structure.nomOrganisme}</span>
        <b>{format + ' · Page ' + (p.page + 1) + ' / ' + p.pages}</b>
      </div>
    </div>
  );
}
