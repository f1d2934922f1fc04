// The preview of a CSV import, before anything is saved: the columns read
// and ignored, the first records as they will be stored, the refused rows
// with their reason and the likely duplicates. The user imports or cancels.

import { useEffect, useRef, useState } from 'preact/hooks';
import { champParCle, estChampMontant, formaterMontant, type ModuleDescriptor, type ValeursFiche } from '../catalogue';
import type { AnalyseImport } from '../csv';
import { Dialogue } from './Dialogues';

/** Records shown as they will be stored, and refused rows listed by line. */
const LIGNES_MONTREES = 5;
const REFUS_MONTRES = 10;

export interface ApercuImportProps {
  module: ModuleDescriptor;
  analyse: AnalyseImport;
  nomFichier: string;
  devise: string;
  /** Saves the records (likely duplicates too when asked), reporting progress lines; resolves once done. */
  onImporter: (avecDoublons: boolean, progression: (ligne: string) => void) => Promise<void>;
  onAnnuler: () => void;
  /** Called when the preview goes away without an import having started (closed by Back). */
  onAbandon: () => void;
}

function valeurAffichee(module: ModuleDescriptor, cle: string, fiche: ValeursFiche, devise: string): string {
  const v = fiche[cle];
  if (v === undefined || v === null || v === '') return '';
  const champ = champParCle(module, cle);
  return champ && estChampMontant(champ) ? formaterMontant(v, devise) : String(v);
}

export function ApercuImport(p: ApercuImportProps) {
  const { module, analyse } = p;
  const [avecDoublons, setAvecDoublons] = useState(false);
  const [enCours, setEnCours] = useState<string | null>(null);
  const commence = useRef(false);
  useEffect(() => () => void (commence.current || p.onAbandon()), []);

  const lues = analyse.colonnes.filter((c) => c.champ !== null);
  const ignorees = analyse.colonnes.filter((c) => c.champ === null);
  const nbDoublons = analyse.doublons.filter(Boolean).length;
  const aImporter = avecDoublons ? analyse.fiches.length : analyse.fiches.length - nbDoublons;
  const colonnes = module.colonnes.filter((cle) => champParCle(module, cle));

  const importer = async () => {
    commence.current = true;
    setEnCours('Import CSV : 0 / ' + aImporter + ' lignes…');
    await p.onImporter(avecDoublons, setEnCours);
  };

  return (
    <Dialogue titre="Aperçu de l'import CSV" id="vorela-ws-import-titre" classe="vorela-import">
      <p class="vorela-import__fichier">
        <strong>{p.nomFichier}</strong> · {analyse.fiches.length + analyse.refusees.length} ligne(s) lue(s)
        {analyse.encodage === 'windows-1252' ? ' · encodage Windows-1252' : ''}
      </p>

      <h3>Colonnes reconnues ({lues.length})</h3>
      <ul class="vorela-import__colonnes">
        {lues.map((c, i) => (
          <li key={i}>
            « {c.entete} » → {c.champ}
            {c.calcule ? ' (recalculé)' : ''}
          </li>
        ))}
      </ul>
      {ignorees.length > 0 && (
        <p class="vorela-import__ignorees">
          Colonnes ignorées ({ignorees.length}) : {ignorees.map((c) => '« ' + c.entete + ' »').join(', ')}
        </p>
      )}

      <h3>Premières lignes, telles qu'elles seront enregistrées</h3>
      {analyse.fiches.length === 0 ? (
        <p>Aucune ligne ne peut être importée.</p>
      ) : (
        <div class="vorela-import__tableau">
          <table>
            <thead>
              <tr>
                <th>Ligne</th>
                {colonnes.map((cle) => (
                  <th key={cle}>{champParCle(module, cle)!.libelle}</th>
                ))}
              </tr>
            </thead>
            <tbody>
              {analyse.fiches.slice(0, LIGNES_MONTREES).map((f, i) => (
                <tr key={i} class={analyse.doublons[i] ? 'vorela-import__doublon' : undefined}>
                  <td>{analyse.lignes[i]}</td>
                  {colonnes.map((cle) => (
                    <td key={cle}>{valeurAffichee(module, cle, f, p.devise)}</td>
                  ))}
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}

      {analyse.refusees.length > 0 && (
        <>
          <h3>Lignes refusées ({analyse.refusees.length})</h3>
          <ul class="vorela-import__refus">
            {analyse.refusees.slice(0, REFUS_MONTRES).map((r) => (
              <li key={r.ligne}>
                Ligne {r.ligne} — {r.raison}
              </li>
            ))}
            {analyse.refusees.length > REFUS_MONTRES && (
              <li>… et {analyse.refusees.length - REFUS_MONTRES} autre(s).</li>
            )}
          </ul>
        </>
      )}

      {nbDoublons > 0 && (
        <div class="vorela-import__doublons">
          <p>
            {nbDoublons} ligne(s) ressemblent à des fiches déjà présentes (même numéro, ou même date, nom et montant) :
            elles seront ignorées.
          </p>
          <label>
            <input
              type="checkbox"
              checked={avecDoublons}
              disabled={enCours !== null}
              onChange={(e) => setAvecDoublons((e.target as HTMLInputElement).checked)}
            />{' '}
            Importer aussi ces doublons probables
          </label>
        </div>
      )}

      {enCours !== null && (
        <p class="vorela-import__progression" role="status">
          {enCours}
        </p>
      )}
      <div class="vorela-actions">
        <button type="button" class="vorela-bouton" onClick={p.onAnnuler} disabled={enCours !== null}>
          Annuler
        </button>
        <button
          type="button"
          class="vorela-bouton vorela-bouton-principal"
          data-action="confirmer-import"
          onClick={() => void importer()}
          disabled={enCours !== null || aImporter === 0}
        >
          Importer {aImporter} ligne(s)
        </button>
      </div>
    </Dialogue>
  );
}
