import { useState } from 'preact/hooks';
import type { ConflitWifi } from '../access';
import { CATALOGUE } from '../catalogue';

const SYSTEME = new Set(['id', 'op_uuid', 'cree_le', 'modifie_le', 'version_enregistrement', 'est_exemple', 'est_formation']);

const texte = (v: unknown) => (v === undefined || v === null ? '—' : typeof v === 'object' ? JSON.stringify(v) : String(v));
const version = (r: Record<string, unknown>) => (typeof r.version_enregistrement === 'number' ? r.version_enregistrement : 1);

// The version conflicts a collaborator's writes met on the main device, one
// at a time, with the fields of both versions side by side.
export function ConflitsWifi(p: { conflits: ConflitWifi[]; regler: (c: ConflitWifi, choix: 'local' | 'distant') => Promise<void>; reporter: () => void }) {
  const [enCours, setEnCours] = useState(false);
  const c = p.conflits[0];
  if (!c) return null;
  const module = CATALOGUE.find((m) => m.table === c.table);
  const libelle = (cle: string) => module?.champs.find((f) => f.cle === cle)?.libelle ?? cle;
  const cles = [...Object.keys(c.local), ...Object.keys(c.distant).filter((k) => !(k in c.local))].filter((k) => !SYSTEME.has(k));
  const choisir = async (choix: 'local' | 'distant') => {
    setEnCours(true);
    try {
      await p.regler(c, choix);
    } finally {
      setEnCours(false);
    }
  };
  const n = p.conflits.length;
  return (
    <div class="vorela-voile" role="presentation">
      <div class="vorela-dialogue vorela-dialogue-conflit" role="dialog" aria-modal="true" aria-label="Résolution de conflit de synchronisation">
        <h2>{'Conflit de synchronisation (' + n + ' restant' + (n > 1 ? 's' : '') + ')'}</h2>
        <p>
          Module : {module?.nom ?? c.table} · Fiche {c.id.slice(0, 12)} <span class="vorela-badge-conflit">Conflit Wi-Fi (HTTP 409)</span>
        </p>
        <p>
          Cette fiche a été modifiée en parallèle sur deux appareils. Comparez les champs ci-dessous et choisissez la version à
          conserver : aucune donnée n'est écrasée silencieusement.
        </p>
        <div class="vorela-conflit-table">
          <table>
            <thead>
              <tr>
                <th>Champ</th>
                <th>{'Ma version locale (v' + version(c.local) + ')'}</th>
                <th>{'Version distante / Maître (v' + version(c.distant) + ')'}</th>
              </tr>
            </thead>
            <tbody>
              {cles.map((k) => {
                const a = texte(c.local[k]);
                const b = texte(c.distant[k]);
                return (
                  <tr key={k} class={a !== b ? 'difference' : ''}>
                    <td>{libelle(k)}</td>
                    <td>{a}</td>
                    <td>{b}</td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        </div>
        <div class="vorela-actions">
          <button type="button" class="vorela-bouton" disabled={enCours} onClick={p.reporter}>
            Reporter
          </button>
          <button type="button" class="vorela-bouton" disabled={enCours} onClick={() => void choisir('distant')}>
            Prendre la version distante
          </button>
          <button type="button" class="vorela-bouton vorela-bouton-principal" disabled={enCours} onClick={() => void choisir('local')}>
            Garder ma version locale
          </button>
        </div>
      </div>
    </div>
  );
}
