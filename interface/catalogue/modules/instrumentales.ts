// Module 2 of the catalogue. Its texts are shown to users as written here; its
// `table` name locates stored records: changing it orphans the data stored under it.

import {
  autoAujourdhui,
  autoNumero,
  champCalcule,
  indicateurNombre,
  indicateurNombreStatut,
  indicateurSomme,
} from '../modele';
import { TOTAL } from './communs';
import type { ModuleDescriptor } from '../types';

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
