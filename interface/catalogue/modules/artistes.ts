// Module 4 of the catalogue. Its texts are shown to users as written here; its
// `table` name locates stored records: changing it orphans the data stored under it.

import { autoAujourdhui, autoNumero, indicateurNombre, indicateurNombreStatut } from '../modele';
import type { ModuleDescriptor } from '../types';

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
