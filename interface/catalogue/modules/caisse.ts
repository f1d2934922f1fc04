// Module 5 of the catalogue. Its texts are shown to users as written here; its
// `table` name locates stored records: changing it orphans the data stored under it.

import { autoAujourdhui, autoNumero, indicateurNombre, indicateurNombreStatut, indicateurSomme } from '../modele';
import { MODES_PAIEMENT } from './communs';
import type { ModuleDescriptor } from '../types';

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
