import { CATALOGUE, paysParCode } from '../catalogue';
import { Icone, paresseux } from '../ui';
import type { Ecran } from './ecrans';

interface Props {
  nomOrganisme: string;
  paysCode: string;
  devise: string;
  nomComplet: string;
  libelleRole: string;
  peutEcrire: boolean;
  compteurs: Record<string, number>;
  // False while the counts could not be read: an unknown count is never
  // taken for an empty store.
  compteursLus?: boolean;
  identifiantCourt: string;
  chargement: boolean;
  chargerExemples: () => void;
  ouvrirModule: (id: string) => void;
  ouvrirEcran: (e: Ecran, reset?: boolean) => void;
  aideDisponible: boolean;
  // Replaces the device identifier figure (a collaborator's device).
  appareil?: { libelle: string; valeur: string };
}

// The month chart, fetched on first display.
const GraphiqueAccueil = paresseux(() => import('../graphique').then((m) => m.GraphiqueAccueil));

export function Accueil(p: Props) {
  const total = CATALOGUE.reduce((s, m) => s + (p.compteurs[m.id] ?? 0), 0);
  const pays = paysParCode(p.paysCode).nom;
  return (
    <section class="vorela-accueil">
      <h2 class="vorela-titre-ecran">Tableau de bord — {p.nomOrganisme}</h2>
      <p class="vorela-ligne-session pas-telephone">
        {pays} · {p.devise} · Session : <strong>{p.nomComplet}</strong> ({p.libelleRole})
      </p>
      <div class="vorela-puces telephone-seulement">
        <span class="vorela-puce">
          {pays} · {p.devise}
        </span>
        <span class="vorela-puce">
          {p.nomComplet} ({p.libelleRole})
        </span>
      </div>
      <div class="vorela-actions">
        {total === 0 && p.compteursLus !== false && p.peutEcrire && (
          <button
            type="button"
            class="vorela-bouton vorela-bouton-principal"
            disabled={p.chargement}
            onClick={p.chargerExemples}
          >
            <Icone nom="ajouter" classe="inverse" />
            Charger des exemples (5 modules)
          </button>
        )}
        {p.aideDisponible && (
          <button type="button" class="vorela-bouton" onClick={() => p.ouvrirEcran('aide')}>
            <Icone nom="aide" />
            Guide interactif
          </button>
        )}
      </div>
      <div class="vorela-chiffres">
        <div class="vorela-chiffre">
          <span class="vorela-chiffre-libelle">Total enregistrements</span>
          <span class="vorela-chiffre-valeur" data-chiffre="total">
            {total}
          </span>
        </div>
        <div class="vorela-chiffre">
          <span class="vorela-chiffre-libelle">Modules intégrés</span>
          <span class="vorela-chiffre-valeur">5</span>
        </div>
        <div class="vorela-chiffre">
          <span class="vorela-chiffre-libelle">{p.appareil?.libelle ?? 'ID court appareil'}</span>
          <span class="vorela-chiffre-valeur vorela-chiffre-15">{p.appareil?.valeur ?? p.identifiantCourt}</span>
        </div>
      </div>
      <h3 class="vorela-sous-titre">Accès rapide aux cinq modules</h3>
      <div class="vorela-acces-rapide">
        {CATALOGUE.map((m) => (
          <button
            type="button"
            key={m.id}
            class="vorela-bouton vorela-acces-module"
            onClick={() => p.ouvrirModule(m.id)}
          >
            <Icone nom={m.icone} />
            <span class="libelle-long">{m.nom}</span>
            <span class="libelle-court">{m.nomCourt ?? m.nom}</span>
            <span class="vorela-badge-gris" data-compte={m.id}>
              {p.compteurs[m.id] ?? 0}
            </span>
          </button>
        ))}
      </div>
      {total > 0 && <GraphiqueAccueil devise={p.devise} revision={total} />}
    </section>
  );
}
