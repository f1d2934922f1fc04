// Layout of the record form: the width profile of each field, the packing of
// fields into rows with their percentages on wide screens, and the half-width
// pairs on phones. Pure functions over field descriptors.

import { DEVISE_PAR_DEFAUT } from './nombres';
import { presentationChamp } from './presentation';
import type { FieldDescriptor } from './types';

export type ProfilLargeur = 'pleine_largeur' | 'compact' | 'modere' | 'genereux' | 'etendu';

export interface LargeurChamp {
  profil: ProfilLargeur;
  /** 10, 20, 30, 40 or 100 (a full row). */
  poids: number;
}

export interface PlacementChamp extends LargeurChamp {
  champ: FieldDescriptor;
  /** Share of the row on wide screens, in percent. */
  pourcentage: number;
  /** Row number, from 0. */
  ligne: number;
}

export type ColonneTelephone = 'demi' | 'pleine';

export interface PlacementTelephone {
  champ: FieldDescriptor;
  /** "demi": shares a phone-width line with its partner; "pleine": a line of its own. */
  colonne: ColonneTelephone;
}

const LONG_TEXTE =
  /(observations?|commentaires?|remarques?|notes?_?long|description_?long|protocole|programme_?detail|consignes|bibliographie)/i;
const COMPACT =
  /^(age|coefficient|coef|credits?(_ects|_valides)?|seuil(_alerte|_mini)?|nb_[a-z0-9_]+|nombre_[a-z0-9_]+|quantite(_stock)?|qte|effectif(_presents)?|nouveaux_visiteurs|taille_foyer|duree(_jours|_minutes)?|heures(_prevues)?|temps_compose|note(_obtenue|_visee)?|taux|pourcent(age)?|rang|etage|places|chambres|pax|score|code_postal|cp)$/i;
const LIBELLE_AGE = /\b[âa]ge\b/i;
const ENTIER_NON_COMPACT =
  /(kilometr|compteur|annee|surface|superficie|montant|prix|cout|valeur|budget|solde|reste|verse|attendu|salaire|loyer|taxe)/i;
const REFERENCE = /^(code|ref|reference|numero|num|matricule)(_|$)/i;
const ETENDU =
  /(nom_complet|nom_prenom|client_nom|patient_nom|conducteur_nom|nom_patient|nom_client|nom_fidele|nom_organisme|nom_structure|signataire_nom|chauffeur|beneficiaire|employe|salarie|fidele|responsable|prescripteur|enseignant|designation|intitule|libelle|motif|sujet|theme|objet|formation|matiere|medicament|article|prestation|evenement|email|courriel)/i;
const LIBELLE_NOM_COMPLET = /\bnom\s+complet\b/i;
const LIEU =
  /(adresse|rue|avenue|boulevard|voie|lieu|emplacement|etablissement|universite|centre|organisme|prestataire|fournisseur|grossiste|bailleur|compagnie|hotel|destination|consulat|departement|ministere|classe_therapeutique|categorie|rubrique|poste|volet|bloc|service|guichet|chapitre|procedure|itineraire|trajet|bien|logement|immeuble|fonction|signataire_fonction|mutuelle|entite)/i;
const LIBELLE_ADRESSE = /\badresse\b/i;
const MODERE =
  /(ville|commune|localite|quartier|cellule|pays|zone|telephone|tel|whatsapp|date|statut|etat|mode_|sens|type_|session|serie|niveau|salle|amphi|rayon|creneau|plaque|immatriculation|lot|code|ref|reference|numero|num|matricule|civilite|sexe|genre|pin|identifiant|kilometr|surface|superficie)/i;
const LIBELLE_MODERE = /\b(ville|commune|localit[ée]|t[ée]l[ée]phone)\b/i;

/** Width profile of a field from its key, label, type and options; the first rule that applies wins. */
export function profilLargeur(champ: FieldDescriptor): LargeurChamp {
  const k = champ.cle ?? '';
  const l = champ.libelle ?? '';
  const t = (champ.type || 'texte').toLowerCase();
  if (t === 'textarea' || LONG_TEXTE.test(k)) return { profil: 'pleine_largeur', poids: 100 };
  if (COMPACT.test(k) || LIBELLE_AGE.test(l)) return { profil: 'compact', poids: 10 };
  if (t === 'entier' && !ENTIER_NON_COMPACT.test(k)) return { profil: 'compact', poids: 10 };
  if (t === 'date' || t === 'montant' || t === 'calcule' || t === 'statut') return { profil: 'modere', poids: 20 };
  if (REFERENCE.test(k)) return { profil: 'modere', poids: 20 };
  if (t === 'select') {
    const longue = (champ.options ?? []).some((o) => o.length > 24);
    return longue || LIEU.test(k) ? { profil: 'genereux', poids: 30 } : { profil: 'modere', poids: 20 };
  }
  if (ETENDU.test(k) || LIBELLE_NOM_COMPLET.test(l)) return { profil: 'etendu', poids: 40 };
  if (LIEU.test(k) || LIBELLE_ADRESSE.test(l)) return { profil: 'genereux', poids: 30 };
  if (MODERE.test(k) || LIBELLE_MODERE.test(l)) return { profil: 'modere', poids: 20 };
  if (champ.court) return { profil: 'modere', poids: 20 };
  return { profil: 'genereux', poids: 30 };
}

/**
 * Shares of one row in percent from the weights of its fields; the shares
 * always total 100 (within the limits of the 10-point minimum).
 */
export function repartirPourcentages(poids: readonly number[]): number[] {
  const n = poids.length;
  if (n === 0) return [];
  if (n === 1) return [100];
  const somme = poids.reduce((a, b) => a + b, 0);
  if (somme === 0) {
    const part = Math.floor(100 / n);
    return poids.map((_, i) => (i === 0 ? 100 - part * (n - 1) : part));
  }
  if (somme === 100) return [...poids];

  // Shares are compared through the remainder of w × 100 / sum, which is
  // exact for whole weights where a floating fractional part is not.
  const planchers = poids.map((w) => Math.floor((w * 100) / somme));
  const restes = poids.map((w, i) => w * 100 - planchers[i] * somme);
  const parts = planchers.map((x) => Math.max(10, x));
  let total = parts.reduce((a, b) => a + b, 0);

  if (total < 100) {
    const ordre = poids
      .map((w, i) => ({ i, w, fraction: restes[i] }))
      .sort((a, b) => b.fraction - a.fraction || b.w - a.w || a.i - b.i)
      .map((x) => x.i);
    for (let j = 0; total < 100; j = (j + 1) % n) {
      parts[ordre[j]]++;
      total++;
    }
  } else if (total > 100) {
    const ordre = parts
      .map((p, i) => ({ i, p }))
      .sort((a, b) => b.p - a.p || a.i - b.i)
      .map((x) => x.i);
    for (let passe = 0; passe < 4 && total > 100; passe++) {
      for (const i of ordre) {
        if (total <= 100) break;
        if (parts[i] > 10) {
          parts[i]--;
          total--;
        }
      }
    }
  }
  return parts;
}

interface Element {
  champ: FieldDescriptor;
  largeur: LargeurChamp;
}

const somme = (ligne: readonly Element[]) => ligne.reduce((a, e) => a + e.largeur.poids, 0);

/**
 * Rows of the form on wide screens: packing by weight (at most 100 and four
 * fields a row, a weight-100 field alone), balancing of single-field rows,
 * then the percentages of each row. Returns the fields in order.
 */
export function agencementFormulaire(champs: readonly FieldDescriptor[]): PlacementChamp[] {
  const lignes: Element[][] = [];
  let courante: Element[] = [];
  const fermer = () => {
    if (courante.length > 0) lignes.push(courante);
    courante = [];
  };
  for (const champ of champs) {
    const el: Element = { champ, largeur: profilLargeur(champ) };
    if (el.largeur.poids === 100) {
      fermer();
      lignes.push([el]);
      continue;
    }
    if (courante.length > 0 && (somme(courante) + el.largeur.poids > 100 || courante.length >= 4)) fermer();
    courante.push(el);
  }
  fermer();

  for (let i = 1; i < lignes.length; i++) {
    const ligne = lignes[i];
    const avant = lignes[i - 1];
    const seulAvant = avant.length === 1 && avant[0].largeur.poids === 100;
    if (ligne.length !== 1 || ligne[0].largeur.poids > 30 || seulAvant) continue;
    if (avant.length < 4 && somme(avant) + ligne[0].largeur.poids <= 115) {
      avant.push(ligne[0]);
      lignes.splice(i, 1);
      i--;
    } else if (avant.length >= 2) {
      ligne.unshift(avant.pop() as Element);
    }
  }

  const resultat: PlacementChamp[] = [];
  lignes.forEach((ligne, numero) => {
    const parts = repartirPourcentages(ligne.map((e) => e.largeur.poids));
    ligne.forEach((e, j) => resultat.push({ champ: e.champ, ...e.largeur, pourcentage: parts[j], ligne: numero }));
  });
  return resultat;
}

/**
 * Phone pairing: two consecutive fields that may take half a line share one
 * ("demi"); every other field takes a full line ("pleine").
 */
export function colonnesDemiPleines(
  champs: readonly FieldDescriptor[],
  devise: string = DEVISE_PAR_DEFAUT,
): PlacementTelephone[] {
  const resultat: PlacementTelephone[] = champs.map((champ) => ({ champ, colonne: 'pleine' }));
  let enAttente = -1;
  champs.forEach((champ, i) => {
    if (presentationChamp(champ, devise).compatibleDemiColonne) {
      if (enAttente >= 0) {
        resultat[enAttente].colonne = 'demi';
        resultat[i].colonne = 'demi';
        enAttente = -1;
      } else {
        enAttente = i;
      }
    } else {
      enAttente = -1;
    }
  });
  return resultat;
}
