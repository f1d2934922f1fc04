// A studio's real data, as the e2e specs use it: the organisation, 1,200
// sales from a French spreadsheet saved in Windows-1252 (headers as the
// program's form labels them, amounts in the millions with their currency
// word, a few rows the form would refuse), and partner names in Lingala and
// Yoruba that only UTF-8 can carry.

export const ORGANISATION_STUDIO = 'Studio Lumière des Grands Lacs — Production & Distribution';

export const NOMS_AFRICAINS = [
  'Papa Wɛmba Jr',
  'Mbilia Bɛl & Ɔrchestre',
  'Ŋgɔma ya Kinshasa',
  'Adéṣínà Ọlọ́run',
  'Ẹniọlá Ṣàngó',
  'Tabu Lɛy Rɔchereau',
];

// Windows-1252 bytes of the characters outside Latin-1 that French text uses.
const CP1252: Record<string, number> = {
  '€': 0x80,
  '’': 0x92,
  '“': 0x93,
  '”': 0x94,
  '–': 0x96,
  '—': 0x97,
  Œ: 0x8c,
  œ: 0x9c,
};

/** Text as a French spreadsheet saves it (Windows-1252); a character it cannot hold throws. */
export function windows1252(texte: string): Buffer {
  const octets: number[] = [];
  for (const c of texte) {
    const code = c.codePointAt(0)!;
    if (CP1252[c] !== undefined) octets.push(CP1252[c]);
    else if (code < 0x100 && !(code >= 0x80 && code < 0xa0)) octets.push(code);
    else throw new Error('Hors Windows-1252 : ' + c);
  }
  return Buffer.from(octets);
}

const ARTISTES = [
  'Koffi Olomidé',
  'Ferré Gola',
  'Héritier Wata',
  'Céline Banza',
  'Innoss’B',
  'Gaz Mawete',
  'Fally Ipupa',
  'Werrason',
  'Dena Mwana',
  'Élodie Kasaï',
];
const TITRES = ['Mboka ya sika', 'Été à Brazza', 'Nuit de Kinshasa', 'Fleuve Congo', 'Rumba d’or', 'Cœur de lion'];
const LICENCES = [
  'Licence Basique (MP3)',
  'Licence Premium (WAV + Stems)',
  'Licence Exclusive Complète',
  'Composition sur-mesure',
];
const STYLES = ['Afrobeats', 'Amapiano', 'Ndombolo', 'Rumba moderne / Afro-Pop', 'Coupé-Décalé'];
const STATUTS = ['Maquette envoyée', 'Acompte reçu — En mix', 'Stems livrés & Soldé', 'Exclusivité cédée', 'Annulée'];
const PAIEMENTS = ['MTN Mobile Money', 'Airtel Money', 'Espèces studio', 'Virement bancaire'];

const groupe = (n: number) => String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ' ');

export interface VenteTableur {
  numero: string;
  date: string;
  artiste: string;
  tarif: number;
  acompte: number;
  statut: string;
}

/**
 * The spreadsheet: `nombre` valid sales numbered VEN-2026-0001 …, then the
 * rows the form would refuse (an impossible date, a fraction, text in an
 * amount). Amounts are written the ways people write them: "2 500 000 FCFA",
 * "1 250 000 F CFA", "XAF 750 000", plain digits.
 */
export function tableurVentes(nombre = 1200): { octets: Buffer; ventes: VenteTableur[]; refusees: string[] } {
  const entetes = [
    'N° licence',
    'Date de commande',
    'Date livraison stems',
    'Artiste / Label',
    'Titre instrumentale',
    'Type de licence',
    'Style / Vibe',
    'Nb prods / packs',
    'Tarif unitaire (FCFA)',
    'Acompte / Encaissé (FCFA)',
    'Paiement',
    'État licence',
    'Remarque interne',
  ];
  const lignes = [entetes.join(';')];
  const ventes: VenteTableur[] = [];
  for (let i = 0; i < nombre; i++) {
    const numero = 'VEN-2026-' + String(i + 1).padStart(4, '0');
    const jour = 1 + (i % 28);
    const mois = 1 + (Math.floor(i / 28) % 11);
    const date = String(jour).padStart(2, '0') + '/' + String(mois).padStart(2, '0') + '/2026';
    const tarif = (1 + (i % 9)) * 250_000 + (i % 7) * 1_000_000;
    const acompte = i % 3 === 0 ? tarif : Math.floor(tarif / 2);
    const statut = STATUTS[i % STATUTS.length];
    const artiste = ARTISTES[i % ARTISTES.length];
    const ecritTarif = [groupe(tarif) + ' FCFA', groupe(tarif) + ' F CFA', 'XAF ' + groupe(tarif), String(tarif)][
      i % 4
    ];
    lignes.push(
      [
        numero,
        date,
        date,
        artiste,
        TITRES[i % TITRES.length],
        LICENCES[i % LICENCES.length],
        STYLES[i % STYLES.length],
        '1',
        ecritTarif,
        groupe(acompte),
        PAIEMENTS[i % PAIEMENTS.length],
        statut,
        'ligne ' + (i + 2),
      ].join(';'),
    );
    ventes.push({ numero, date, artiste, tarif, acompte, statut });
  }
  const refusees = [
    [
      'VEN-2026-9001',
      '31/02/2026',
      '31/02/2026',
      'Fally Ipupa',
      'Été',
      LICENCES[0],
      STYLES[0],
      '1',
      '2 500 000 FCFA',
      '0',
      PAIEMENTS[0],
      STATUTS[0],
      'date impossible',
    ],
    [
      'VEN-2026-9002',
      '2026-11-05',
      '05/11/2026',
      'Ferré Gola',
      'Été',
      LICENCES[0],
      STYLES[0],
      '1',
      '1 250 000,50',
      '0',
      PAIEMENTS[0],
      STATUTS[0],
      'fraction',
    ],
    [
      'VEN-2026-9003',
      '05/11/2026',
      '05/11/2026',
      'Werrason',
      'Été',
      LICENCES[0],
      STYLES[0],
      '1',
      'deux millions',
      '0',
      PAIEMENTS[0],
      STATUTS[0],
      'texte',
    ],
  ];
  for (const r of refusees) lignes.push(r.join(';'));
  return { octets: windows1252(lignes.join('\r\n') + '\r\n'), ventes, refusees: refusees.map((r) => r[0]) };
}

/** Partners whose names only UTF-8 can carry, with an ISO date and a 10-digit amount. */
export function tableurNomsAfricains(): Buffer {
  const lignes = ['numero_contrat;date_vente;nom_artiste;titre_instru;quantite;prix_unitaire;montant_verse;statut'];
  NOMS_AFRICAINS.forEach((nom, i) =>
    lignes.push(
      [
        'VEN-2026-' + (2001 + i),
        '2026-11-0' + (i + 1),
        nom,
        'Ré♭ majeur — é́ ɔ́',
        '1',
        // Two twelve-digit prices: the key figures' total has thirteen digits.
        i < 2 ? '999 999 999 999 FCFA' : '4 250 000 000 FCFA',
        '0',
        'Maquette envoyée',
      ].join(';'),
    ),
  );
  return Buffer.from('\uFEFF' + lignes.join('\n'), 'utf8');
}
