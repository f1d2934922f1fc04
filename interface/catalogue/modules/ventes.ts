// Module 1 of the catalogue. Its texts are shown to users as written here; its
// `table` name locates stored records: changing it orphans the data stored under it.

import {
  autoAujourdhui,
  autoNumero,
  champCalcule,
  indicateurNombre,
  indicateurNombreStatut,
  indicateurSomme,
} from '../modele';
import { CHAMP_WHATSAPP_CLIENT, MODES_PAIEMENT, TOTAL, RESTE } from './communs';
import type { ModuleDescriptor } from '../types';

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
    // Added after every earlier field: records, backups and CSV files made
    // before it read as they did (a record without it simply has none).
    CHAMP_WHATSAPP_CLIENT,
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
