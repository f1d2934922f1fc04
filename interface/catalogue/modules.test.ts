import { describe, expect, it, vi } from 'vitest';
import { agencementFormulaire, colonnesDemiPleines } from './agencement';
import { formaterMontant } from './nombres';
import { colonnesMobiles } from './liste';
import { estChampMontant, evaluerChampsCalcules, evaluerIndicateurs } from './modele';
import {
  CATALOGUE,
  TABLES_MODULES,
  module1,
  module2,
  module3,
  module4,
  module5,
  moduleParId,
  moduleParTable,
} from './modules';
import { presentationChamp } from './presentation';
import type { ModuleDescriptor } from './types';

// Derived lines written the way the team reads them:
//   rows:  "cle %, cle % / next row …"
//   pairs: "a + b; c + d"
//   phone: "cle «heading», …"
function lignesFormulaire(m: ModuleDescriptor): string {
  const lignes: string[][] = [];
  for (const p of agencementFormulaire(m.champs)) (lignes[p.ligne] ??= []).push(p.champ.cle + ' ' + p.pourcentage);
  return lignes.map((l) => l.join(', ')).join(' / ');
}

function pairesTelephone(m: ModuleDescriptor): string {
  const demi = colonnesDemiPleines(m.champs)
    .filter((p) => p.colonne === 'demi')
    .map((p) => p.champ.cle);
  const paires: string[] = [];
  for (let i = 0; i < demi.length; i += 2) paires.push(demi[i] + ' + ' + demi[i + 1]);
  return paires.join('; ');
}

function colonnesTelephone(m: ModuleDescriptor): string {
  return colonnesMobiles(m)
    .map((c) => c.cle + ' «' + c.libelle + '»')
    .join(', ');
}

const ATTENDU: Record<string, { lignes: string; paires: string; telephone: string; labels: Record<string, string> }> = {
  module1: {
    lignes:
      'numero_contrat 22, date_vente 22, date_livraison 22, nom_artiste 34 / titre_instru 34, type_licence 33, style_musical 22, quantite 11 / prix_unitaire 25, montant_total 25, montant_verse 25, reste_a_payer 25 / mode_paiement 50, statut 50 / observations 100 / telephone_whatsapp_client 100',
    paires: 'numero_contrat + date_vente; mode_paiement + statut',
    telephone: 'numero_contrat «Réf.», date_vente «Date», montant_total «Total contrat»',
    labels: {
      numero_contrat: 'N° licence',
      date_vente: 'Date commande',
      date_livraison: 'Date livraison stems',
      nom_artiste: 'Artiste / Label',
      titre_instru: 'Titre instrumentale',
      type_licence: 'Type de licence',
      style_musical: 'Style / Vibe',
      quantite: 'Nb prods / packs',
      prix_unitaire: 'Tarif unitaire (FCFA)',
      montant_total: 'Total contrat (FCFA)',
      montant_verse: 'Acompte / Encaissé (FCFA)',
      reste_a_payer: 'Reste avant stems (FCFA)',
      mode_paiement: 'Paiement',
      statut: 'État licence',
      observations: 'BPM',
      telephone_whatsapp_client: 'N° WhatsApp client',
    },
  },
  module2: {
    lignes:
      'code_beat 22, date_creation 22, titre_beat 34, genre_musical 22 / bpm_tonalite 40, quantite 20, prix_unitaire 40 / montant_total 50, statut 50 / observations 100',
    paires: 'code_beat + date_creation; genre_musical + bpm_tonalite',
    telephone: 'code_beat «Réf. prod», prix_unitaire «Tarif», statut «Disponibilité»',
    labels: {
      code_beat: 'Réf. prod',
      date_creation: 'Date création',
      titre_beat: 'Titre de la prod',
      genre_musical: 'Genre',
      bpm_tonalite: 'BPM & Tonalité',
      quantite: 'Nb pistes Stems',
      prix_unitaire: 'Tarif WAV / Stems (FCFA)',
      montant_total: 'Valeur pistes (FCFA)',
      statut: 'Disponibilité',
      observations: 'Tarif Basique MP3 /',
    },
  },
  module3: {
    lignes:
      'code_session 20, date_session 20, nom_artiste 30, objet_session 30 / quantite 14, prix_unitaire 29, montant_total 29, montant_verse 28 / reste_a_payer 50, statut 50 / observations 100 / telephone_whatsapp_client 100',
    paires: 'code_session + date_session',
    telephone: 'code_session «Réf.», date_session «Date», montant_total «Total session»',
    labels: {
      code_session: 'N° session',
      date_session: 'Date session',
      nom_artiste: 'Artiste / Groupe',
      objet_session: 'Prestation studio',
      quantite: 'Nb heures / blocs',
      prix_unitaire: 'Tarif horaire (FCFA)',
      montant_total: 'Total session (FCFA)',
      montant_verse: 'Acompte / Payé (FCFA)',
      reste_a_payer: 'Reste fin session (FCFA)',
      statut: 'Statut',
      observations: 'Créneau horaire',
      telephone_whatsapp_client: 'N° WhatsApp client',
    },
  },
  module4: {
    lignes:
      'code_artiste 20, nom_scene 30, profil_contact 30, telephone 20 / style_predilection 34, date_ajout 33, statut 33 / observations 100',
    paires: 'date_ajout + statut',
    telephone: 'code_artiste «Réf.», nom_scene «Nom de scène», statut «Relation»',
    labels: {
      code_artiste: 'N° fiche',
      nom_scene: 'Nom de scène / Label',
      profil_contact: 'Profil',
      telephone: 'WhatsApp / Tél.',
      style_predilection: 'Styles & BPM favoris',
      date_ajout: 'Date rencontre',
      statut: 'Relation',
      observations: 'Lien chaînes',
    },
  },
  module5: {
    lignes:
      'numero_piece 29, date_operation 28, type_operation 43 / libelle_operation 50, montant 25, mode_paiement 25 / reference_projet 50, statut 50 / observations 100',
    paires: 'numero_piece + date_operation; montant + mode_paiement',
    telephone: 'numero_piece «Réf.», date_operation «Date», montant «Montant»',
    labels: {
      numero_piece: 'N° pièce caisse',
      date_operation: 'Date opération',
      type_operation: 'Nature',
      libelle_operation: 'Motif & référence',
      montant: 'Montant (FCFA)',
      mode_paiement: 'Canal',
      reference_projet: 'Réf. licence / session',
      statut: 'Statut',
      observations: 'Réf. SMS Mobile Money',
    },
  },
};

describe.each(CATALOGUE.map((m) => [m.id, m] as const))('%s: derived presentation', (id, m) => {
  const attendu = ATTENDU[id];

  it('form labels', () => {
    expect(Object.fromEntries(m.champs.map((c) => [c.cle, presentationChamp(c, 'FCFA').label]))).toEqual(
      attendu.labels,
    );
  });

  it('form rows on a wide screen', () => {
    expect(lignesFormulaire(m)).toBe(attendu.lignes);
  });

  it('half-width pairs on a phone', () => {
    expect(pairesTelephone(m)).toBe(attendu.paires);
  });

  it('phone list columns', () => {
    expect(colonnesTelephone(m)).toBe(attendu.telephone);
  });

  it('money labels follow the organisation currency', () => {
    for (const c of m.champs) {
      const label = presentationChamp(c, 'CDF').label;
      if (c.type === 'montant' || c.type === 'calcule') expect(label).toMatch(/ \(CDF\)$/);
      else expect(label).not.toMatch(/\((CDF|FCFA)\)/);
    }
  });
});

describe('the catalogue', () => {
  it('holds the five modules in order, with unique tables', () => {
    expect(CATALOGUE.map((m) => m.id)).toEqual(['module1', 'module2', 'module3', 'module4', 'module5']);
    expect(TABLES_MODULES).toEqual([
      'ventes_licences_beats',
      'catalogue_instrumentales',
      'sessions_enregistrement',
      'artistes_partenaires',
      'caisse_beatmaking',
    ]);
    expect(CATALOGUE.map((m) => m.icone)).toEqual(['facture', 'liste', 'calendrier', 'client', 'banque']);
  });

  it('finds a module by id and by table', () => {
    expect(moduleParId('module3')).toBe(module3);
    expect(moduleParTable('caisse_beatmaking')).toBe(module5);
    expect(moduleParId('module6')).toBeUndefined();
    expect(moduleParTable('comptes')).toBeUndefined();
  });

  it.each(CATALOGUE.map((m) => [m.id, m] as const))('%s is consistent', (_id, m) => {
    const cles = m.champs.map((c) => c.cle);
    expect(new Set(cles).size).toBe(cles.length);
    for (const c of m.champs) expect(c.cle).toMatch(/^[a-z0-9]+(_[a-z0-9]+)*$/);
    for (const col of m.colonnes) expect(cles).toContain(col);
    expect(m.colonnes.length).toBe(6);
    expect(cles).toContain(m.triDefaut.colonne);
    expect(m.champs.filter((c) => c.type === 'statut').length).toBe(1);
    for (const c of m.champs) {
      if (c.type === 'select' || c.type === 'statut') expect(c.options?.length).toBeGreaterThan(0);
      expect(typeof c.calcule === 'function').toBe(c.type === 'calcule');
      if (c.type === 'calcule') expect(estChampMontant(c)).toBe(true);
    }
    expect(m.documents).toHaveLength(1);
    expect(m.documents[0]).toMatchObject({ format: 'A4', signable: true });
    expect(m.parametres).toEqual([]);
    expect(m.exemples).toHaveLength(3);
    for (const ex of m.exemples) {
      for (const cle of Object.keys(ex)) expect(cles).toContain(cle);
      for (const c of m.champs) {
        if (c.type === 'calcule') expect(ex).not.toHaveProperty(c.cle);
        if (c.options && ex[c.cle] !== undefined) expect(c.options).toContain(ex[c.cle]);
      }
    }
  });

  it('writes typographic texts with the straight apostrophe and ordinary spaces', () => {
    const textes = JSON.stringify(CATALOGUE);
    expect(textes).not.toMatch(/[\u2019\u00A0\u202F]/);
    expect(module1.nom).toBe("Ventes d'instrumentales, licences (MP3, WAV, Stems, Exclusivité) et livraisons");
    expect(module1.champs.find((c) => c.cle === 'statut')?.options).toContain('Acompte reçu — En mix');
    expect(module2.exemples[0].bpm_tonalite).toBe('104 BPM · Fa mineur');
    expect(module3.exemples[0].observations).toContain('14 h–17 h');
    expect(module5.exemples[0].libelle_operation).toBe('Licence Premium WAV+Stems « Brazza Sunset » — Zako Rime');
  });

  it('gives each first field a record number with the module prefix and each date today', () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 10, 29, 10, 0, 0, 7));
    try {
      const quatre = String(Date.now()).slice(-4);
      expect(CATALOGUE.map((m) => m.champs[0].auto?.())).toEqual(
        ['VEN', 'CAT', 'SES', 'ART', 'CAI'].map((p) => p + '-2026-' + quatre),
      );
      for (const m of CATALOGUE) {
        for (const c of m.champs.filter((x) => x.type === 'date')) expect(c.auto?.()).toBe('29/11/2026');
      }
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('example records', () => {
  it.each([
    [module1, 'montant_total', [65000, 220000, 150000]],
    [module1, 'reste_a_payer', [0, 100000, 0]],
    [module2, 'montant_total', [65000, 75000, 80000]],
    [module3, 'montant_total', [30000, 50000, 60000]],
    [module3, 'reste_a_payer', [0, 25000, 40000]],
  ])('%# computes %s on loading', (m, cle, valeurs) => {
    expect(m.exemples.map((e) => evaluerChampsCalcules(m, e)[cle])).toEqual(valeurs);
  });

  it.each([
    [
      module1,
      [
        'Total total contrat : 435 000 FCFA',
        'Reste à recouvrer : 100 000 FCFA',
        'Ventes & Licences (Maquette envoyée) : 0',
        'Total ventes & licences : 3',
      ],
    ],
    [
      module2,
      [
        'Total valeur pistes : 220 000 FCFA',
        'Catalogue Prods (Disponible — Licence ouverte) : 1',
        'Total catalogue prods : 3',
      ],
    ],
    [
      module3,
      [
        'Total total session : 140 000 FCFA',
        'Reste à recouvrer : 65 000 FCFA',
        'Sessions Studio (Planifiée) : 1',
        'Total sessions studio : 3',
      ],
    ],
    [module4, ['Artistes & Labels (Artiste régulier VIP) : 1', 'Total artistes & labels : 3']],
    [module5, ['Total montant : 210 000 FCFA', 'Caisse Studio (Encaissée) : 1', 'Total caisse studio : 3']],
  ])('%# key figures after loading the examples', (m, attendu) => {
    const fiches = m.exemples.map((e) => evaluerChampsCalcules(m, e));
    const cartes = evaluerIndicateurs(m, fiches).map(
      (i) => i.libelle + ' : ' + (i.estMontant ? formaterMontant(i.valeur, 'FCFA') : String(i.valeur)),
    );
    expect(cartes).toEqual(attendu);
  });

  it('module 4 has no computed and no money field', () => {
    expect(module4.champs.some((c) => c.type === 'calcule' || estChampMontant(c))).toBe(false);
  });
});
