// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { enregistrerFichier, hotePresent, identifiantAppareil } from './index';
import { environnementPage, navigateurPage, uuidAleatoire } from './environnement';

const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  delete (window as any).vorelaHote;
  delete (window as any).Capacitor;
  localStorage.clear();
});

describe('the browser download', () => {
  it('clicks a temporary link and releases its address 1500 ms later', async () => {
    vi.useFakeTimers();
    const blobs: Blob[] = [];
    vi.spyOn(URL, 'createObjectURL').mockImplementation((b) => {
      blobs.push(b as Blob);
      return 'blob:vorela/1';
    });
    const liberer = vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => {});
    const clics: { href: string; download: string; attache: boolean }[] = [];
    document.addEventListener('click', (e) => {
      const a = e.target as HTMLAnchorElement;
      clics.push({ href: a.getAttribute('href')!, download: a.download, attache: a.isConnected });
      e.preventDefault();
    });

    const resultat = await enregistrerFichier('fiche.pdf', 'application/pdf', 'JVBERi0xLjcK');
    expect(resultat).toEqual({ ok: true, chemin: 'fiche.pdf', message: 'Fichier « fiche.pdf » téléchargé.' });
    expect(clics).toEqual([{ href: 'blob:vorela/1', download: 'fiche.pdf', attache: true }]);
    expect(document.querySelectorAll('a').length).toBe(0);
    expect(blobs[0].type).toBe('application/pdf');
    expect(new Uint8Array(await blobs[0].arrayBuffer())).toEqual(new TextEncoder().encode('%PDF-1.7\n'));

    vi.advanceTimersByTime(1499);
    expect(liberer).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(liberer).toHaveBeenCalledWith('blob:vorela/1');
  });

  it('opens WhatsApp in a new window with neither opener nor referrer', () => {
    const ouvrir = vi.spyOn(window, 'open').mockImplementation(() => null);
    navigateurPage.ouvrirFenetre('https://wa.me/1?text=A');
    expect(ouvrir).toHaveBeenCalledWith('https://wa.me/1?text=A', '_blank', 'noopener,noreferrer');
  });
});

describe('host detection', () => {
  it('finds the desktop bridge and the mobile plug-in at every call', async () => {
    expect(hotePresent()).toBe(false);
    expect(environnementPage.hoteBureau()).toBeUndefined();

    const invoke = vi.fn(async () => '/home/awa/Documents/VORELA Kadenzo/a.pdf');
    (window as any).vorelaHote = { invoke };
    expect(hotePresent()).toBe(true);
    expect((await enregistrerFichier('a.pdf', 'application/pdf', 'QQ==')).message).toBe(
      'Fichier enregistré dans : /home/awa/Documents/VORELA Kadenzo/a.pdf',
    );
    expect(invoke).toHaveBeenCalledWith('enregistrer_fichier_local', {
      dossierApp: 'VORELA Kadenzo',
      nomFichier: 'a.pdf',
      contenuBase64: 'QQ==',
      ouvrirApres: false,
    });
    delete (window as any).vorelaHote;

    (window as any).Capacitor = { Plugins: { VorelaNative: { enregistrerFichier: async () => ({ chemin: 'x' }) } } };
    expect(hotePresent()).toBe(true);
    expect(environnementPage.hoteBureau()).toBeUndefined();
  });

  it("keeps the browser's identifier in local storage", async () => {
    const premier = await identifiantAppareil();
    expect(premier).toMatch(/^APP-/);
    expect(localStorage.getItem('vorela-device-id')).toBe(premier);
    expect(await identifiantAppareil()).toBe(premier);
  });
});

describe('uuidAleatoire', () => {
  it('makes version 4 UUIDs with or without crypto.randomUUID', () => {
    expect(uuidAleatoire()).toMatch(UUID_V4);
    const getRandomValues = crypto.getRandomValues.bind(crypto);
    vi.stubGlobal('crypto', { getRandomValues });
    const vus = new Set(Array.from({ length: 50 }, () => uuidAleatoire()));
    expect(vus.size).toBe(50);
    for (const u of vus) expect(u).toMatch(UUID_V4);
  });
});
