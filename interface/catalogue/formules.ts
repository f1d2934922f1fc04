// Formulas of computed fields. A formula is constant descriptor text such as
// "max(0, quantite * prix_unitaire)"; it is parsed once into a small tree and
// evaluated over the record's values, which are only ever read as numbers.
// Nothing is passed to eval or Function: a value typed by a user cannot run code.
//
// Grammar: numbers, field keys, + - * /, unary -, parentheses, max(…) and min(…).

import type { ValeursFiche } from './types';

type Noeud =
  | { genre: 'nombre'; valeur: number }
  | { genre: 'champ'; cle: string }
  | { genre: 'moins'; operande: Noeud }
  | { genre: 'operation'; op: '+' | '-' | '*' | '/'; gauche: Noeud; droite: Noeud }
  | { genre: 'fonction'; nom: 'max' | 'min'; arguments: Noeud[] };

type Jeton = { genre: 'nombre'; valeur: number } | { genre: 'nom'; nom: string } | { genre: 'signe'; signe: string };

/** Reads a formula input as a number: a missing or non-numeric value counts as 0. */
export function nombreFormule(valeur: unknown): number {
  if (typeof valeur === 'number') return Number.isFinite(valeur) ? valeur : 0;
  if (typeof valeur === 'string') {
    const t = valeur.trim();
    if (t === '') return 0;
    const n = Number(t);
    return Number.isFinite(n) ? n : 0;
  }
  return 0;
}

function decouper(texte: string): Jeton[] {
  const jetons: Jeton[] = [];
  const motif = /\s*(?:(\d+(?:\.\d+)?)|([a-z_][a-z0-9_]*)|([-+*/(),]))/gy;
  let position = 0;
  while (position < texte.length) {
    motif.lastIndex = position;
    const m = motif.exec(texte);
    if (!m) {
      if (texte.slice(position).trim() === '') break;
      throw new Error('Formule illisible à la position ' + position + ' : ' + texte);
    }
    if (m[1] !== undefined) jetons.push({ genre: 'nombre', valeur: Number(m[1]) });
    else if (m[2] !== undefined) jetons.push({ genre: 'nom', nom: m[2] });
    else jetons.push({ genre: 'signe', signe: m[3] });
    position = motif.lastIndex;
  }
  return jetons;
}

function analyser(texte: string): Noeud {
  const jetons = decouper(texte);
  let i = 0;
  const erreur = (quoi: string): never => {
    throw new Error('Formule invalide (' + quoi + ') : ' + texte);
  };
  const estSigne = (s: string) => {
    const j = jetons[i];
    return j !== undefined && j.genre === 'signe' && j.signe === s;
  };
  const attendre = (s: string) => {
    if (!estSigne(s)) erreur('« ' + s + ' » attendu');
    i++;
  };

  const expression = (): Noeud => {
    let gauche = terme();
    while (estSigne('+') || estSigne('-')) {
      const op = (jetons[i++] as { signe: '+' | '-' }).signe;
      gauche = { genre: 'operation', op, gauche, droite: terme() };
    }
    return gauche;
  };
  const terme = (): Noeud => {
    let gauche = facteur();
    while (estSigne('*') || estSigne('/')) {
      const op = (jetons[i++] as { signe: '*' | '/' }).signe;
      gauche = { genre: 'operation', op, gauche, droite: facteur() };
    }
    return gauche;
  };
  const facteur = (): Noeud => {
    const j = jetons[i];
    if (j === undefined) return erreur('fin inattendue');
    if (j.genre === 'signe' && j.signe === '-') {
      i++;
      return { genre: 'moins', operande: facteur() };
    }
    if (j.genre === 'signe' && j.signe === '(') {
      i++;
      const dedans = expression();
      attendre(')');
      return dedans;
    }
    if (j.genre === 'nombre') {
      i++;
      return { genre: 'nombre', valeur: j.valeur };
    }
    if (j.genre === 'nom') {
      i++;
      if (!estSigne('(')) return { genre: 'champ', cle: j.nom };
      if (j.nom !== 'max' && j.nom !== 'min') return erreur('fonction inconnue ' + j.nom);
      i++;
      const args: Noeud[] = [expression()];
      while (estSigne(',')) {
        i++;
        args.push(expression());
      }
      attendre(')');
      return { genre: 'fonction', nom: j.nom, arguments: args };
    }
    return erreur('« ' + j.signe + ' » inattendu');
  };

  const racine = expression();
  if (i !== jetons.length) erreur('texte en trop');
  return racine;
}

function evaluer(n: Noeud, valeurs: ValeursFiche): number {
  switch (n.genre) {
    case 'nombre':
      return n.valeur;
    case 'champ':
      return nombreFormule(Object.prototype.hasOwnProperty.call(valeurs, n.cle) ? valeurs[n.cle] : undefined);
    case 'moins':
      return -evaluer(n.operande, valeurs);
    case 'fonction': {
      const args = n.arguments.map((a) => evaluer(a, valeurs));
      return n.nom === 'max' ? Math.max(...args) : Math.min(...args);
    }
    case 'operation': {
      const a = evaluer(n.gauche, valeurs);
      const b = evaluer(n.droite, valeurs);
      if (n.op === '+') return a + b;
      if (n.op === '-') return a - b;
      if (n.op === '*') return a * b;
      return b === 0 ? 0 : a / b;
    }
  }
}

/** Field keys a formula reads, in order of first use. */
export function champsDeFormule(texte: string): string[] {
  const cles: string[] = [];
  const parcourir = (n: Noeud): void => {
    if (n.genre === 'champ' && !cles.includes(n.cle)) cles.push(n.cle);
    else if (n.genre === 'moins') parcourir(n.operande);
    else if (n.genre === 'operation') {
      parcourir(n.gauche);
      parcourir(n.droite);
    } else if (n.genre === 'fonction') n.arguments.forEach(parcourir);
  };
  parcourir(analyser(texte));
  return cles;
}

/**
 * Compiles a formula text into the operation of a "calcule" field. A text
 * that does not parse throws at once (descriptors are constant, so this
 * happens when the catalogue loads, never on user data). A result that is
 * not a finite number gives 0.
 */
export function compilerFormule(texte: string): (valeurs: ValeursFiche) => number {
  const arbre = analyser(texte);
  return (valeurs) => {
    const r = evaluer(arbre, valeurs ?? {});
    return Number.isFinite(r) ? r : 0;
  };
}
