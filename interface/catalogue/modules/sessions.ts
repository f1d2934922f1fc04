// Module 3 of the catalogue. Its texts are shown to users as written here; its
// `table` name locates stored records: changing it orphans the data stored under it.

import {
  autoAujourdhui,
  autoNumero,
  champCalcule,
  indicateurNombre,
  indicateurNombreStatut,
  indicateurSomme,
} from '../modele';
import { CHAMP_WHATSAPP_CLIENT, TOTAL, RESTE } from './communs';
import type { ModuleDescriptor } from '../types';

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
    // Added after every earlier field: records, backups and CSV files made
    // before it read as they did (a record without it simply has none).
    CHAMP_WHATSAPP_CLIENT,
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
