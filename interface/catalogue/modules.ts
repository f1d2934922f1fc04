// The five business modules of the studio, in catalogue order. Their texts
// are shown to users as written here (—, ·, «, », ', &).
//
// The `table` names locate stored records: changing one orphans the data
// already stored under it.

import {
  autoAujourdhui,
  autoNumero,
  champCalcule,
  indicateurNombre,
  indicateurNombreStatut,
  indicateurSomme,
} from './modele';
import type { ModuleDescriptor } from './types';

const MODES_PAIEMENT = [
  'MTN Mobile Money',
  'Airtel Money',
  'Orange Money',
  'Wave',
  'Espèces studio',
  'Virement bancaire',
] as const;

const TOTAL = 'max(0, quantite * prix_unitaire)';
const RESTE = 'max(0, max(0, quantite * prix_unitaire) - montant_verse)';

/** Beat-licence sales and deliveries. */
export const module1: ModuleDescriptor = {
  id: 'module1',
  nom: "Ventes d'instrumentales, licences (MP3, WAV, Stems, Exclusivité) et livraisons",
  nomCourt: 'Ventes & Licences',
  icone: 'facture',
  table: 'ventes_licences_beats',
  objetCentral: 'Licence beat',
  champs: [
    {
      cle: 'numero_contrat',
      libelle: 'N° licence',
      type: 'texte',
      obligatoire: true,
      court: true,
      auto: autoNumero('VEN'),
    },
    { cle: 'date_vente', libelle: 'Date commande', type: 'date', obligatoire: true, court: true, auto: autoAujourdhui },
    {
      cle: 'date_livraison',
      libelle: 'Date livraison stems',
      type: 'date',
      obligatoire: true,
      court: true,
      auto: autoAujourdhui,
    },
    { cle: 'nom_artiste', libelle: 'Artiste / Label', type: 'texte', obligatoire: true },
    { cle: 'titre_instru', libelle: 'Titre instrumentale', type: 'texte', obligatoire: true },
    {
      cle: 'type_licence',
      libelle: 'Type de licence',
      type: 'select',
      obligatoire: true,
      court: true,
      options: [
        'Licence Basique (MP3)',
        'Licence Premium (WAV + Stems)',
        'Licence Exclusive Complète',
        'Composition sur-mesure',
        'Mixage & Mastering vocal',
      ],
    },
    {
      cle: 'style_musical',
      libelle: 'Style / Vibe',
      type: 'select',
      obligatoire: true,
      court: true,
      options: ['Afrobeats', 'Amapiano', 'Ndombolo', 'Afro-Trap / Drill', 'Rumba moderne / Afro-Pop', 'Coupé-Décalé'],
    },
    { cle: 'quantite', libelle: 'Nb prods / packs', type: 'entier', obligatoire: true, court: true },
    { cle: 'prix_unitaire', libelle: 'Tarif unitaire', type: 'montant', obligatoire: true, court: true },
    champCalcule({ cle: 'montant_total', libelle: 'Total contrat', court: true }, TOTAL),
    { cle: 'montant_verse', libelle: 'Acompte / Encaissé', type: 'montant', obligatoire: true, court: true },
    champCalcule({ cle: 'reste_a_payer', libelle: 'Reste avant stems', court: true }, RESTE),
    {
      cle: 'mode_paiement',
      libelle: 'Paiement',
      type: 'select',
      obligatoire: true,
      court: true,
      options: MODES_PAIEMENT,
    },
    {
      cle: 'statut',
      libelle: 'État licence',
      type: 'statut',
      obligatoire: true,
      court: true,
      options: ['Maquette envoyée', 'Acompte reçu — En mix', 'Stems livrés & Soldé', 'Exclusivité cédée', 'Annulée'],
    },
    {
      cle: 'observations',
      libelle: "BPM, tonalité, part droits d'auteur (splits), tag producteur & lien livraison WAV",
      type: 'textarea',
    },
  ],
  colonnes: ['numero_contrat', 'date_vente', 'nom_artiste', 'titre_instru', 'montant_total', 'reste_a_payer'],
  triDefaut: { colonne: 'date_vente', sens: 'desc' },
  indicateurs: [
    indicateurSomme('Total total contrat', 'montant_total'),
    indicateurSomme('Reste à recouvrer', 'reste_a_payer'),
    indicateurNombreStatut('Ventes & Licences (Maquette envoyée)', 'Maquette envoyée'),
    indicateurNombre('Total ventes & licences'),
  ],
  documents: [
    {
      id: 'contrat-licence-instrumentale-a4',
      nom: 'Contrat officiel de licence instrumentale et reçu de cession A4',
      format: 'A4',
      signable: true,
    },
  ],
  parametres: [],
  exemples: [
    {
      numero_contrat: 'KDZ-LIC-001',
      date_vente: '29/11/2026',
      date_livraison: '29/11/2026',
      nom_artiste: 'Zako Rime (Artiste Afrobeats)',
      titre_instru: 'Brazza Sunset — Afrobeats 104 BPM (Fa min)',
      type_licence: 'Licence Premium (WAV + Stems)',
      style_musical: 'Afrobeats',
      quantite: 1,
      prix_unitaire: 65000,
      montant_verse: 65000,
      mode_paiement: 'MTN Mobile Money',
      statut: 'Stems livrés & Soldé',
      observations:
        'WAV 24-bit + 18 pistes séparées (Stems) livrés ; crédit obligatoire « Prod. by Studio KDZ » ; split droits 50/50.',
    },
    {
      numero_contrat: 'KDZ-LIC-002',
      date_vente: '28/11/2026',
      date_livraison: '01/12/2026',
      nom_artiste: 'Lura Miseka & Label Etoile',
      titre_instru: 'Moungali Log-Drum — Amapiano 113 BPM (Sol min)',
      type_licence: 'Licence Exclusive Complète',
      style_musical: 'Amapiano',
      quantite: 1,
      prix_unitaire: 220000,
      montant_verse: 120000,
      mode_paiement: 'Airtel Money',
      statut: 'Acompte reçu — En mix',
      observations:
        'Exclusivité bloquée dès réception acompte ; retrait catalogue prévu après règlement du solde 100 000 FCFA.',
    },
    {
      numero_contrat: 'KDZ-LIC-003',
      date_vente: '27/11/2026',
      date_livraison: '30/11/2026',
      nom_artiste: 'MC Bokeli',
      titre_instru: 'Chaleur Congo — Ndombolo 126 BPM (Ré maj)',
      type_licence: 'Composition sur-mesure',
      style_musical: 'Ndombolo',
      quantite: 1,
      prix_unitaire: 150000,
      montant_verse: 150000,
      mode_paiement: 'Espèces studio',
      statut: 'Exclusivité cédée',
      observations:
        'Guitare sebene enregistrée en direct au studio + percussions afrocubaines ; master final validé pour single clip.',
    },
  ],
};

/** Catalogue of instrumentals with BPM, key and prices. */
export const module2: ModuleDescriptor = {
  id: 'module2',
  nom: 'Catalogue des instrumentales (Afrobeats, Amapiano, Ndombolo), BPM et tarifs',
  nomCourt: 'Catalogue Prods',
  icone: 'liste',
  table: 'catalogue_instrumentales',
  objetCentral: 'Instrumentale',
  champs: [
    { cle: 'code_beat', libelle: 'Réf. prod', type: 'texte', obligatoire: true, court: true, auto: autoNumero('CAT') },
    {
      cle: 'date_creation',
      libelle: 'Date création',
      type: 'date',
      obligatoire: true,
      court: true,
      auto: autoAujourdhui,
    },
    { cle: 'titre_beat', libelle: 'Titre de la prod', type: 'texte', obligatoire: true },
    {
      cle: 'genre_musical',
      libelle: 'Genre',
      type: 'select',
      obligatoire: true,
      court: true,
      options: ['Afrobeats', 'Amapiano', 'Ndombolo', 'Afro-Pop / RnB', 'Afro-Trap / Drill', 'Rumba moderne'],
    },
    { cle: 'bpm_tonalite', libelle: 'BPM & Tonalité', type: 'texte', obligatoire: true, court: true },
    { cle: 'quantite', libelle: 'Nb pistes Stems', type: 'entier', obligatoire: true, court: true },
    { cle: 'prix_unitaire', libelle: 'Tarif WAV / Stems', type: 'montant', obligatoire: true, court: true },
    champCalcule({ cle: 'montant_total', libelle: 'Valeur pistes', court: true }, TOTAL),
    {
      cle: 'statut',
      libelle: 'Disponibilité',
      type: 'statut',
      obligatoire: true,
      court: true,
      options: ['Disponible — Licence ouverte', 'Exclusivité libre', 'Vendu exclusif (retiré)', 'En finition mix'],
    },
    {
      cle: 'observations',
      libelle: 'Tarif Basique MP3 / Exclusif, mood, instruments clés (log-drum, guitare, saxo) & projet DAW',
      type: 'textarea',
    },
  ],
  colonnes: ['code_beat', 'titre_beat', 'genre_musical', 'bpm_tonalite', 'prix_unitaire', 'statut'],
  triDefaut: { colonne: 'code_beat', sens: 'asc' },
  indicateurs: [
    indicateurSomme('Total valeur pistes', 'montant_total'),
    indicateurNombreStatut('Catalogue Prods (Disponible — Licence ouverte)', 'Disponible — Licence ouverte'),
    indicateurNombre('Total catalogue prods'),
  ],
  documents: [
    {
      id: 'catalogue-prods-tarifs-a4',
      nom: 'Catalogue officiel des instrumentales, BPM et grille licences A4',
      format: 'A4',
      signable: true,
    },
  ],
  parametres: [],
  exemples: [
    {
      code_beat: 'PRD-KDZ-001',
      date_creation: '25/11/2026',
      titre_beat: 'Brazza Sunset (Vibe Kelon / Darivo)',
      genre_musical: 'Afrobeats',
      bpm_tonalite: '104 BPM · Fa mineur',
      quantite: 1,
      prix_unitaire: 65000,
      statut: 'Disponible — Licence ouverte',
      observations:
        'MP3 : 25 000 FCFA · WAV + Stems : 65 000 FCFA · Exclusivité : 200 000 FCFA. Guitare douce + saxo alto.',
    },
    {
      code_beat: 'PRD-KDZ-002',
      date_creation: '22/11/2026',
      titre_beat: 'Moungali Log-Drum (Deep Piano Groove)',
      genre_musical: 'Amapiano',
      bpm_tonalite: '113 BPM · Sol mineur',
      quantite: 1,
      prix_unitaire: 75000,
      statut: 'Vendu exclusif (retiré)',
      observations: 'Log-drum percutant + shakers live + nappes Fender Rhodes ; réservé en exclusivité à Lura Miseka.',
    },
    {
      code_beat: 'PRD-KDZ-003',
      date_creation: '28/11/2026',
      titre_beat: 'Poto-Poto Sebene Fire (Club Edition)',
      genre_musical: 'Ndombolo',
      bpm_tonalite: '128 BPM · Do majeur',
      quantite: 1,
      prix_unitaire: 80000,
      statut: 'Exclusivité libre',
      observations: "Riff guitare solo + basse ronde + caisse claire énergique ; idéal single festif fin d'année.",
    },
  ],
};

/** Paid studio sessions. */
export const module3: ModuleDescriptor = {
  id: 'module3',
  nom: 'Sessions studio (enregistrement voix, arrangement, mixage et mastering)',
  nomCourt: 'Sessions Studio',
  icone: 'calendrier',
  table: 'sessions_enregistrement',
  objetCentral: 'Session studio',
  champs: [
    {
      cle: 'code_session',
      libelle: 'N° session',
      type: 'texte',
      obligatoire: true,
      court: true,
      auto: autoNumero('SES'),
    },
    {
      cle: 'date_session',
      libelle: 'Date session',
      type: 'date',
      obligatoire: true,
      court: true,
      auto: autoAujourdhui,
    },
    { cle: 'nom_artiste', libelle: 'Artiste / Groupe', type: 'texte', obligatoire: true },
    {
      cle: 'objet_session',
      libelle: 'Prestation studio',
      type: 'select',
      obligatoire: true,
      court: true,
      options: [
        'Enregistrement voix + arrangement',
        'Composition beat sur-mesure live',
        'Mixage multipistes & Mastering',
        'Direction artistique / Pré-prod',
        'Validation & Export Master final',
      ],
    },
    { cle: 'quantite', libelle: 'Nb heures / blocs', type: 'entier', obligatoire: true, court: true },
    { cle: 'prix_unitaire', libelle: 'Tarif horaire', type: 'montant', obligatoire: true, court: true },
    champCalcule({ cle: 'montant_total', libelle: 'Total session', court: true }, TOTAL),
    { cle: 'montant_verse', libelle: 'Acompte / Payé', type: 'montant', obligatoire: true, court: true },
    champCalcule({ cle: 'reste_a_payer', libelle: 'Reste fin session', court: true }, RESTE),
    {
      cle: 'statut',
      libelle: 'Statut',
      type: 'statut',
      obligatoire: true,
      court: true,
      options: ['Planifiée', 'Acompte versé', 'En cours studio', 'Terminée & Livrée', 'Reportée'],
    },
    {
      cle: 'observations',
      libelle: "Créneau horaire, micro utilisé, chaîne d'effets voix & versions exportées (Master / TV Track)",
      type: 'textarea',
    },
  ],
  colonnes: ['code_session', 'date_session', 'nom_artiste', 'objet_session', 'montant_total', 'reste_a_payer'],
  triDefaut: { colonne: 'date_session', sens: 'desc' },
  indicateurs: [
    indicateurSomme('Total total session', 'montant_total'),
    indicateurSomme('Reste à recouvrer', 'reste_a_payer'),
    indicateurNombreStatut('Sessions Studio (Planifiée)', 'Planifiée'),
    indicateurNombre('Total sessions studio'),
  ],
  documents: [
    {
      id: 'feuille-session-studio-a4',
      nom: 'Feuille de session studio, temps passé et reçu prestation A4',
      format: 'A4',
      signable: true,
    },
  ],
  parametres: [],
  exemples: [
    {
      code_session: 'SES-KDZ-001',
      date_session: '29/11/2026',
      nom_artiste: 'Zako Rime',
      objet_session: 'Enregistrement voix + arrangement',
      quantite: 3,
      prix_unitaire: 10000,
      montant_verse: 30000,
      statut: 'Terminée & Livrée',
      observations:
        'Créneau 14 h–17 h ; 2 couplets + refrain + backs enregistrés sur « Brazza Sunset » ; pré-mix validé.',
    },
    {
      code_session: 'SES-KDZ-002',
      date_session: '30/11/2026',
      nom_artiste: 'Lura Miseka',
      objet_session: 'Mixage multipistes & Mastering',
      quantite: 4,
      prix_unitaire: 12500,
      montant_verse: 25000,
      statut: 'Acompte versé',
      observations: 'Mixage final Amapiano + calibration streaming -9 LUFS + version scène (PBO sans lead) demandée.',
    },
    {
      code_session: 'SES-KDZ-003',
      date_session: '02/12/2026',
      nom_artiste: 'Collectif Afro-Brazza',
      objet_session: 'Composition beat sur-mesure live',
      quantite: 4,
      prix_unitaire: 15000,
      montant_verse: 20000,
      statut: 'Planifiée',
      observations: 'Création single Ndombolo/Afrobeats avec guitariste session invité ; acompte réservé par MTN MoMo.',
    },
  ],
};

/** Partner artists, independent labels and session musicians. */
export const module4: ModuleDescriptor = {
  id: 'module4',
  nom: 'Répertoire artistes locaux, labels indépendants et musiciens de session',
  nomCourt: 'Artistes & Labels',
  icone: 'client',
  table: 'artistes_partenaires',
  objetCentral: 'Fiche artiste',
  champs: [
    {
      cle: 'code_artiste',
      libelle: 'N° fiche',
      type: 'texte',
      obligatoire: true,
      court: true,
      auto: autoNumero('ART'),
    },
    { cle: 'nom_scene', libelle: 'Nom de scène / Label', type: 'texte', obligatoire: true },
    {
      cle: 'profil_contact',
      libelle: 'Profil',
      type: 'select',
      obligatoire: true,
      court: true,
      options: [
        'Artiste chanteur / rappeur',
        'Label indépendant / Manager',
        'Guitariste / Musicien session',
        'Ingénieur son / Studio ami',
        'Réalisateur clip / Promoteur',
      ],
    },
    { cle: 'telephone', libelle: 'WhatsApp / Tél.', type: 'texte', obligatoire: true, court: true },
    { cle: 'style_predilection', libelle: 'Styles & BPM favoris', type: 'texte', obligatoire: true, court: true },
    {
      cle: 'date_ajout',
      libelle: 'Date rencontre',
      type: 'date',
      obligatoire: true,
      court: true,
      auto: autoAujourdhui,
    },
    {
      cle: 'statut',
      libelle: 'Relation',
      type: 'statut',
      obligatoire: true,
      court: true,
      options: ['Artiste régulier VIP', 'Collaboration active', 'Prospect chaud', 'Projet livré'],
    },
    {
      cle: 'observations',
      libelle: 'Lien chaînes YouTube/Boomplay, tonalité voix, préférences mix & historique titres',
      type: 'textarea',
    },
  ],
  colonnes: ['code_artiste', 'nom_scene', 'profil_contact', 'telephone', 'style_predilection', 'statut'],
  triDefaut: { colonne: 'nom_scene', sens: 'asc' },
  indicateurs: [
    indicateurNombreStatut('Artistes & Labels (Artiste régulier VIP)', 'Artiste régulier VIP'),
    indicateurNombre('Total artistes & labels'),
  ],
  documents: [
    {
      id: 'repertoire-artistes-labels-a4',
      nom: 'Répertoire officiel des artistes, labels et musiciens partenaires A4',
      format: 'A4',
      signable: true,
    },
  ],
  parametres: [],
  exemples: [
    {
      code_artiste: 'ART-KDZ-001',
      nom_scene: 'Zako Rime',
      profil_contact: 'Artiste chanteur / rappeur',
      telephone: '+242 06 000 11 22',
      style_predilection: 'Afrobeats & Afro-Pop (100–108 BPM)',
      date_ajout: '15/08/2026',
      statut: 'Artiste régulier VIP',
      observations: 'Déjà 4 titres produits ensemble ; préfère les ambiances guitare acoustique + percussions douces.',
    },
    {
      code_artiste: 'ART-KDZ-002',
      nom_scene: 'Lura Miseka (Label Étoile)',
      profil_contact: 'Label indépendant / Manager',
      telephone: '+242 05 000 33 44',
      style_predilection: 'Amapiano & RnB Afro (112–116 BPM)',
      date_ajout: '02/10/2026',
      statut: 'Collaboration active',
      observations: 'Prépare un EP 5 titres pour le T1 2027 ; privilégie les licences exclusives complètes.',
    },
    {
      code_artiste: 'ART-KDZ-003',
      nom_scene: 'Tino Sabeka (Guitare Sebene)',
      profil_contact: 'Guitariste / Musicien session',
      telephone: '+242 06 000 55 66',
      style_predilection: 'Ndombolo & Rumba moderne (120–132 BPM)',
      date_ajout: '11/05/2026',
      statut: 'Collaboration active',
      observations:
        'Cachet session 25 000 FCFA / titre ; enregistre guitare mi-solo et sebene en une prise ultra propre.',
    },
  ],
};

/** The studio cash book. */
export const module5: ModuleDescriptor = {
  id: 'module5',
  nom: 'Caisse studio beatmaking, ventes licences, achats VST/matériel et bénéfice net',
  nomCourt: 'Caisse Studio',
  icone: 'banque',
  table: 'caisse_beatmaking',
  objetCentral: 'Mouvement caisse',
  champs: [
    {
      cle: 'numero_piece',
      libelle: 'N° pièce caisse',
      type: 'texte',
      obligatoire: true,
      court: true,
      auto: autoNumero('CAI'),
    },
    {
      cle: 'date_operation',
      libelle: 'Date opération',
      type: 'date',
      obligatoire: true,
      court: true,
      auto: autoAujourdhui,
    },
    {
      cle: 'type_operation',
      libelle: 'Nature',
      type: 'select',
      obligatoire: true,
      court: true,
      options: [
        'Vente licence beat (MP3/WAV)',
        'Cession exclusive instrumentale',
        'Recette session studio / Mix',
        'Cachet musicien session',
        'Achat VST / Sample pack / DAW',
        'Matériel audio / Électricité / Promo',
      ],
    },
    { cle: 'libelle_operation', libelle: 'Motif & référence', type: 'texte', obligatoire: true },
    { cle: 'montant', libelle: 'Montant', type: 'montant', obligatoire: true, court: true },
    { cle: 'mode_paiement', libelle: 'Canal', type: 'select', obligatoire: true, court: true, options: MODES_PAIEMENT },
    { cle: 'reference_projet', libelle: 'Réf. licence / session', type: 'texte', court: true },
    {
      cle: 'statut',
      libelle: 'Statut',
      type: 'statut',
      obligatoire: true,
      court: true,
      options: ['Encaissée', 'Facturée', 'Rapprochée'],
    },
    {
      cle: 'observations',
      libelle: "Référence SMS Mobile Money, facture matériel audio ou partage droits d'auteur",
      type: 'textarea',
    },
  ],
  colonnes: ['numero_piece', 'date_operation', 'type_operation', 'libelle_operation', 'montant', 'mode_paiement'],
  triDefaut: { colonne: 'date_operation', sens: 'desc' },
  indicateurs: [
    indicateurSomme('Total montant', 'montant'),
    indicateurNombreStatut('Caisse Studio (Encaissée)', 'Encaissée'),
    indicateurNombre('Total caisse studio'),
  ],
  documents: [
    {
      id: 'bilan-caisse-beatmaking-a4',
      nom: 'Journal de caisse et bénéfice net production musicale A4',
      format: 'A4',
      signable: true,
    },
  ],
  parametres: [],
  exemples: [
    {
      numero_piece: 'CAI-KDZ-001',
      date_operation: '29/11/2026',
      type_operation: 'Vente licence beat (MP3/WAV)',
      libelle_operation: 'Licence Premium WAV+Stems « Brazza Sunset » — Zako Rime',
      montant: 65000,
      mode_paiement: 'MTN Mobile Money',
      reference_projet: 'KDZ-LIC-001',
      statut: 'Encaissée',
      observations: 'Encaissé avant envoi archive Stems ; zéro frais de commission plateforme.',
    },
    {
      numero_piece: 'CAI-KDZ-002',
      date_operation: '28/11/2026',
      type_operation: 'Cession exclusive instrumentale',
      libelle_operation: 'Acompte exclusivité Amapiano « Moungali Log-Drum » — Lura Miseka',
      montant: 120000,
      mode_paiement: 'Airtel Money',
      reference_projet: 'KDZ-LIC-002',
      statut: 'Rapprochée',
      observations: "Solde 100 000 FCFA attendu au 01/12/2026 avant remise du certificat d'exclusivité.",
    },
    {
      numero_piece: 'CAI-KDZ-003',
      date_operation: '27/11/2026',
      type_operation: 'Cachet musicien session',
      libelle_operation: 'Cachet guitare sebene « Chaleur Congo » — Tino Sabeka',
      montant: 25000,
      mode_paiement: 'Espèces studio',
      reference_projet: 'KDZ-LIC-003',
      statut: 'Rapprochée',
      observations: 'Marge nette sur la prod sur-mesure Ndombolo : 125 000 FCFA conservés en caisse.',
    },
  ],
};

/** The five modules in catalogue order (the order of tables, navigation, examples and counts). */
export const CATALOGUE: readonly ModuleDescriptor[] = [module1, module2, module3, module4, module5];

/** The module with that id ("module1" … "module5"). */
export function moduleParId(id: string): ModuleDescriptor | undefined {
  return CATALOGUE.find((m) => m.id === id);
}

/** The module whose records live in that store table. */
export function moduleParTable(table: string): ModuleDescriptor | undefined {
  return CATALOGUE.find((m) => m.table === table);
}

/** Store table names of the five modules, in catalogue order. */
export const TABLES_MODULES: readonly string[] = CATALOGUE.map((m) => m.table);
