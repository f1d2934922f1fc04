import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { module1 } from '../catalogue';
import { agencementParDefaut, structureParDefaut } from '../store';
import { requeteListe } from './modeles';
import { rendre } from './moteur-pdfmake';
import { rendreRequete, type MessageDuTravailleur, type MessageVersTravailleur } from './travail';
import type { DocumentRequest } from './types';

function texte(octets: Uint8Array): string {
  const chemin = join(mkdtempSync(join(tmpdir(), 'vorela-pdf-')), 'essai.pdf');
  writeFileSync(chemin, octets);
  return execFileSync('pdftotext', ['-layout', '-enc', 'UTF-8', chemin, '-'], { encoding: 'utf8' });
}

function liste(n: number): DocumentRequest {
  const fiches = Array.from({ length: n }, (_, i) => ({
    id: 'v' + i,
    numero_contrat: 'VEN-' + String(i).padStart(4, '0'),
    date_vente: '01/12/2026',
    nom_artiste: 'Élodie « Kaya » Mbemba',
    montant_total: 435000,
  }));
  return requeteListe(module1, fiches, structureParDefaut(), 'landscape', agencementParDefaut(), 'État');
}

beforeAll(() => rendre({ content: [''] }), 120_000);

describe('rendering a request', () => {
  it('reports a progress that only grows, through the rows then the pages, to 1, and prints the same document', async () => {
    const r = { ...liste(150), dateDocument: '13/12/2026' };
    const fractions: number[] = [];
    const suivi = await rendreRequete(rendre, r, (f) => fractions.push(f));
    const seul = await rendreRequete(rendre, r);
    expect(texte(suivi.octets)).toBe(texte(seul.octets));
    expect(texte(suivi.octets)).toContain('VEN-0149');
    expect(fractions.length).toBeGreaterThan(20);
    for (let i = 1; i < fractions.length; i++) expect(fractions[i]).toBeGreaterThan(fractions[i - 1]);
    expect(fractions.some((f) => f > 0.3 && f < 0.7)).toBe(true);
    expect(fractions.at(-1)).toBe(1);
  });
});

// A stand-in for the browser's Worker: each test says how it answers.
type Reponse = (m: MessageVersTravailleur, envoyer: (r: MessageDuTravailleur) => void) => void;

function travailleurFactice(demarrage: 'pret' | 'echec', repondre: Reponse) {
  const instances: Factice[] = [];
  class Factice {
    onmessage: ((e: { data: MessageDuTravailleur }) => void) | null = null;
    onerror: ((e: { message: string; preventDefault(): void }) => void) | null = null;
    termine = false;
    constructor() {
      instances.push(this);
      setTimeout(() => {
        if (demarrage === 'pret') this.onmessage?.({ data: { type: 'pret' } });
        else this.onerror?.({ message: 'module workers indisponibles', preventDefault() {} });
      }, 0);
    }
    postMessage(m: MessageVersTravailleur) {
      setTimeout(() => this.termine || repondre(m, (r) => this.onmessage?.({ data: r })), 1);
    }
    terminate() {
      this.termine = true;
    }
  }
  return { Factice, instances };
}

describe('the page and the documents worker', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.resetModules();
  });

  it('passes the progress and the PDF on, and a rendering failure as an exception', async () => {
    const octets = new Uint8Array([37, 80, 68, 70]);
    const { Factice } = travailleurFactice('pret', (m, envoyer) => {
      if (!('requete' in m)) return;
      if (m.requete.titre === 'casse') return envoyer({ type: 'erreur', id: m.id, message: 'image illisible' });
      envoyer({ type: 'progres', id: m.id, fraction: 0.4 });
      envoyer({ type: 'fini', id: m.id, octets, manquants: ['☃'] });
    });
    vi.stubGlobal('Worker', Factice);
    const { rendreRequetePdf } = await import('./moteur');
    const fractions: number[] = [];
    await expect(rendreRequetePdf(liste(2), (f) => fractions.push(f))).resolves.toEqual({ octets, manquants: ['☃'] });
    expect(fractions).toEqual([0.4]);
    await expect(rendreRequetePdf({ ...liste(2), titre: 'casse' })).rejects.toThrow('image illisible');
  });

  it('renders on the page when the worker cannot start, and does not try it again', async () => {
    const repondre = vi.fn();
    const { Factice, instances } = travailleurFactice('echec', repondre);
    vi.stubGlobal('Worker', Factice);
    const { rendreRequetePdf } = await import('./moteur');
    const r = { ...liste(3), dateDocument: '13/12/2026' };
    const premier = await rendreRequetePdf(r);
    expect(texte(premier.octets)).toContain('VEN-0002');
    expect(instances[0].termine).toBe(true);
    await rendreRequetePdf(r);
    expect(instances).toHaveLength(1);
    expect(repondre).toHaveBeenCalledTimes(0);
  });
});
