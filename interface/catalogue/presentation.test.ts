import { describe, expect, it } from 'vitest';
import { largeurEmTexte, libelleColonneCourt, presentationChamp } from './presentation';
import type { FieldDescriptor, TypeChamp } from './types';

const champ = (libelle: string, type: TypeChamp = 'texte', autres: Partial<FieldDescriptor> = {}): FieldDescriptor => ({
  cle: 'champ',
  libelle,
  type,
  ...autres,
});

const label = (libelle: string, type: TypeChamp = 'texte', autres: Partial<FieldDescriptor> = {}) =>
  presentationChamp(champ(libelle, type, autres)).label;

describe('presentationChamp: rewrite rules', () => {
  it.each([
    ['Prix unitaire (en FCFA) net', 'Prix unitaire net'],
    ['Adresse (quartier, rue)', 'Adresse'],
    ["Numéro d'ordre", 'N° ordre'],
    ['Numero d’ordre', 'N° ordre'],
    ['Numéro de la facture', 'N° facture'],
    ['Numéro du dossier', 'N° dossier'],
    ['Numéro de série', 'N° série'],
    ['NUMÉRO client', 'N° client'],
    ["Date d'expiration de l'assurance", 'Fin assurance'],
    ['Date d’expiration de la carte', 'Fin carte'],
    ["Date d'expiration du permis", 'Fin permis'],
    ["Date d'expiration visa", 'Fin visa'],
    ['Date de mise en service', 'Date service'],
    ['Date prévue de livraison', 'Date livraison'],
    ['Montant total facturé', 'Total facturé'],
    ['Montant restant à payer', 'Reste à payer'],
    ['Montant du loyer', 'Loyer'],
    ['Montant de la caution', 'Caution'],
    ['Montant des frais', 'Frais'],
    ['Quantité totale livrée', 'Qté livrée'],
    ['Nombre total de places', 'Nb places'],
    ['Nombre de pistes', 'Nb pistes'],
    ['Référence du contrat', 'Réf. contrat'],
    ['Référence de la commande', 'Réf. commande'],
    ["Reference d'achat", 'Réf. achat'],
    ['Fiche récapitulative annuelle', 'Fiche annuelle'],
    ['Charges déductibles admises', 'Charges déductibles'],
    ['Valeur réelle du stock', 'Valeur stock'],
    ['Prime calculée', 'Prime'],
    ['Total calculée net', 'Total net'],
    ['Solde actuellement dû', 'Solde dû'],
    ['Personnes concernées', 'Personnes'],
    ['Adresse officielle', 'Adresse'],
    ['Nom officielle', 'Nom'],
    // The pattern is "officiell" + optional "e": the masculine form stays.
    ['Nom officiel', 'Nom officiel'],
    ['Écarts constatés', 'Écarts'],
    ['Montants enregistrés', 'Montants'],
    ['Nom   du    client', 'Nom du client'],
    ['prix de vente', 'Prix de vente'],
  ])('%j → %j', (libelle, attendu) => {
    expect(label(libelle)).toBe(attendu);
  });

  // Only A–Z, a–z, 0–9 and "_" are word characters: a word ending in an
  // accented letter has no boundary after it, and an accented letter before
  // a word gives that word a boundary.
  it.each([
    ['Prime calculé', 'Prime calculé'],
    ['Personne concerné', 'Personne concerné'],
    ['Écart constaté', 'Écart constaté'],
    ['Montant enregistré', 'Montant enregistré'],
    ['Réenregistrées', 'Ré'],
    ['Préférence client', 'Préférence client'],
    ['Deuxième référence du lot', 'Deuxième Réf. lot'],
    ['Durée calculée', 'Durée'],
  ])('word boundaries around accented letters: %j → %j', (libelle, attendu) => {
    expect(label(libelle)).toBe(attendu);
  });
});

describe('presentationChamp: cut and word rules', () => {
  it.each([
    ['Lieu, date et heure du rendez-vous', 'Lieu'],
    ['Lieu, date', 'Lieu, date'],
    ['Motif : retard de paiement important', 'Motif'],
    ['Suivi ; relances faites au client', 'Suivi'],
    ['Nom du bénéficiaire principal du versement', 'Nom du bénéficiaire'],
    ['Montage photos et vidéos du mariage', 'Montage photos'],
    ['Adresse de livraison du client final', 'Adresse de livraison'],
    ['Ab Extraordinairementlongmot suite', 'Ab Extraordinairementlongmot'],
    ['Vingt-deux caractères!', 'Vingt-deux caractères!'],
    // The worked results for the studio labels.
    ["BPM, tonalité, part droits d'auteur (splits), tag producteur & lien livraison WAV", 'BPM'],
    [
      'Tarif Basique MP3 / Exclusif, mood, instruments clés (log-drum, guitare, saxo) & projet DAW',
      'Tarif Basique MP3 /',
    ],
    ["Référence SMS Mobile Money, facture matériel audio ou partage droits d'auteur", 'Réf. SMS Mobile Money'],
    [
      "Créneau horaire, micro utilisé, chaîne d'effets voix & versions exportées (Master / TV Track)",
      'Créneau horaire',
    ],
    ['Lien chaînes YouTube/Boomplay, tonalité voix, préférences mix & historique titres', 'Lien chaînes'],
  ])('%j → %j', (libelle, attendu) => {
    expect(label(libelle, 'textarea')).toBe(attendu);
  });

  it('falls back to the key when the label is empty', () => {
    expect(presentationChamp({ cle: 'nom_scene', libelle: '', type: 'texte' }).label).toBe('Nom_scene');
  });
});

describe('presentationChamp: money labels', () => {
  it.each([
    [champ('Tarif unitaire', 'montant'), 'FCFA', 'Tarif unitaire (FCFA)'],
    [champ('Tarif unitaire', 'montant'), 'CDF', 'Tarif unitaire (CDF)'],
    [champ('Loyer mensuel (FCFA)', 'montant'), 'FCFA', 'Loyer mensuel (FCFA)'],
    [champ('Loyer mensuel ( XOF )', 'montant'), 'FCFA', 'Loyer mensuel (FCFA)'],
    [champ('Prix (USD)', 'montant'), 'CDF', 'Prix (CDF)'],
    [champ('Reste avant stems', 'calcule', { cle: 'reste_a_payer' }), 'FCFA', 'Reste avant stems (FCFA)'],
    [champ('Valeur pistes', 'calcule', { cle: 'montant_total' }), 'FCFA', 'Valeur pistes (FCFA)'],
    [champ('Solde', 'calcule', { cle: 'SOLDE_CLIENT' }), 'FCFA', 'Solde (FCFA)'],
    [champ('Écart (F CFA)', 'calcule', { cle: 'ecart' }), 'FCFA', 'Écart (FCFA)'],
    [champ('Écart', 'calcule', { cle: 'ecart' }), 'FCFA', 'Écart'],
    [champ('Moyenne des ventes (FCFA)', 'calcule', { cle: 'moyenne_ventes' }), 'FCFA', 'Moyenne des ventes'],
    [champ('Remise', 'calcule', { cle: 'pct_total' }), 'FCFA', 'Remise'],
    [champ('Durée (jours)', 'calcule', { cle: 'duree' }), 'FCFA', 'Durée'],
    [champ('Prix catalogue (FCFA)', 'texte', { cle: 'prix' }), 'FCFA', 'Prix catalogue'],
  ])('%j in %s → %j', (c, devise, attendu) => {
    expect(presentationChamp(c, devise).label).toBe(attendu);
  });
});

describe('presentationChamp: width and half-column test', () => {
  it.each([
    ['MW@#%', 4.6],
    ['AZÀÉÜ', 3.4],
    ['mw', 1.56],
    ["il1!.,;:'’|()[] ", 5.12],
    ['frtj-/', 2.52],
    ['aé?', 1.68],
    ['', 0],
  ])('largeurEmTexte(%j) = %f', (texte, attendu) => {
    expect(largeurEmTexte(texte)).toBe(attendu);
  });

  it.each([
    [champ('N° licence', 'texte', { obligatoire: true, court: true }), 5.88, true],
    [champ('N° licence', 'texte', { obligatoire: true }), 5.88, false],
    [champ('Date commande', 'date', { obligatoire: true }), 8.34, true],
    [champ('Date livraison stems', 'date', { obligatoire: true }), 10.8, false],
    [champ('Montant', 'montant', { obligatoire: true }), 8.56, true],
    [champ('Montant', 'montant', { obligatoire: true, cle: 'montant' }), 8.56, true],
    [champ('WhatsApp / Tél.', 'texte', { obligatoire: true, court: true }), 8.64, false],
    [champ('Canal', 'select', { options: ['Exactement vingt car'] }), 2.68, true],
    [champ('Canal', 'select', { options: ['Vingt et un caractère'] }), 2.68, false],
    [champ('Canal', 'select'), 2.68, true],
    [champ('Notes', 'textarea'), 2.78, false],
    [champ('Relation', 'statut', { obligatoire: true }), 4.86, true],
    [champ('Nb', 'entier'), 1.24, true],
  ])('%j → %f em, half column %s', (c, largeur, demi) => {
    const p = presentationChamp(c);
    expect(p.largeurEmEstimee).toBe(largeur);
    expect(p.compatibleDemiColonne).toBe(demi);
  });
});

describe('presentationChamp: placeholder, hint and tooltip', () => {
  it.each([
    [champ('Tarif unitaire', 'montant'), 'Ex. 25 000', 'Chiffres uniquement (espaces auto)'],
    [champ('Loyer (FCFA)', 'montant'), 'Ex. 25 000', 'Chiffres uniquement (espaces auto)'],
    [champ('Nb prods / packs', 'entier'), 'Ex. 1', 'Renseigner : nb prods / packs'],
    [champ('Téléphone', 'entier', { cle: 'telephone' }), 'Ex. 1', 'Renseigner : téléphone'],
    [champ('WhatsApp / Tél.', 'texte', { cle: 'telephone' }), '+242 06 000 00 00', 'Renseigner : whatsapp / tél.'],
    [champ('Contact', 'texte', { cle: 'Contact_WhatsApp' }), '+242 06 000 00 00', 'Renseigner : contact'],
    [champ('Observations', 'textarea'), 'Précisions ou notes (facultatif)', 'Notes facultatives'],
    [
      champ('Total contrat', 'calcule', { cle: 'montant_total' }),
      'Saisir total contrat',
      'Calcul automatique en temps réel',
    ],
    [champ('Type de licence', 'select'), 'Saisir type de licence', 'Choisir une option'],
    [champ('État licence', 'statut'), 'Saisir état licence', 'Choisir une option'],
    [champ('Date commande', 'date'), 'Saisir date commande', 'Renseigner : date commande'],
    [champ('Nom (surnom ou alias)', 'texte'), 'Saisir nom', 'Surnom ou alias'],
    [champ('Numéro (auto)', 'texte'), 'Saisir numéro', 'Renseigner : numéro'],
    [champ('Montant (cdf)', 'montant'), 'Ex. 25 000', 'Chiffres uniquement (espaces auto)'],
    [champ('Total (XAF)', 'calcule', { cle: 'total' }), 'Saisir total', 'Calcul automatique en temps réel'],
  ])('%j', (c, placeholder, hint) => {
    const p = presentationChamp(c);
    expect(p.placeholder).toBe(placeholder);
    expect(p.hint).toBe(hint);
    expect(p.tooltip).toBe(c.libelle + ' — ' + hint);
    expect(p.labelComplet).toBe(c.libelle);
  });

  it('gives the hints of the worked studio labels', () => {
    expect(
      presentationChamp(
        champ("BPM, tonalité, part droits d'auteur (splits), tag producteur & lien livraison WAV", 'textarea'),
      ).hint,
    ).toBe('Splits');
    expect(
      presentationChamp(
        champ(
          'Tarif Basique MP3 / Exclusif, mood, instruments clés (log-drum, guitare, saxo) & projet DAW',
          'textarea',
        ),
      ).hint,
    ).toBe('Log-drum, guitare, saxo');
  });
});

describe('libelleColonneCourt', () => {
  it.each([
    ['N° licence', 'Réf.'],
    ['Numéro de facture', 'Réf.'],
    ['numero client', 'Réf.'],
    ['Pièce n° 4', 'Réf.'],
    ['Statut paiement', 'Statut'],
    ['Date commande', 'Date'],
    ['DATE', 'Date'],
    ['Montant HT', 'Montant'],
    ['Prix de vente', 'Prix'],
    ['Total contrat', 'Total contrat'],
    ['Tarif WAV / Stems (FCFA)', 'Tarif'],
    ['Quantité (kg)', 'Quantité'],
    ['Disponibilité', 'Disponibilité'],
    ['Nom de scène / Label', 'Nom de scène'],
    ['Désignation article', 'Désignation'],
    ['Observations complémentaires', 'Observations'],
    ['Le nom complet du client', 'Le nom compl'],
    ['Anticonstitutionnellement dit', 'Anticonstitu'],
  ])('%j → %j', (libelle, attendu) => {
    expect(libelleColonneCourt(champ(libelle))).toBe(attendu);
  });
});
