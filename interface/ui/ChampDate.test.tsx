// @vitest-environment happy-dom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { useState } from 'preact/hooks';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { dateDuJour, type FieldDescriptor } from '../catalogue';
import { ChampDate, calendrierDateOuvert } from './ChampDate';
import { grilleMois, vueInitiale } from './calendrier';

const DATE_COMMANDE: FieldDescriptor = {
  cle: 'date_vente',
  libelle: 'Date commande',
  type: 'date',
  obligatoire: true,
  court: true,
};
const FACULTATIVE: FieldDescriptor = { cle: 'date_x', libelle: 'Date de relance', type: 'date' };

/** A form holding the value, as the record form does. */
function Formulaire(props: {
  champ?: FieldDescriptor;
  initiale?: string;
  erreurFormulaire?: string;
  espion?: (v: string) => void;
}) {
  const [valeur, setValeur] = useState(props.initiale ?? '');
  return (
    <div>
      <ChampDate
        champ={props.champ ?? DATE_COMMANDE}
        valeur={valeur}
        erreurFormulaire={props.erreurFormulaire}
        onChange={(v) => {
          props.espion?.(v);
          setValeur(v);
        }}
      />
      <button type="button" onClick={() => setValeur('01/01/2030')}>
        Remplacer
      </button>
      <p>Ailleurs</p>
    </div>
  );
}

const boite = () => screen.getByPlaceholderText('JJ/MM/AAAA') as HTMLInputElement;
const erreur = () => document.querySelector('.vorela-champ-date__erreur')?.textContent ?? null;
const panneau = () => document.querySelector('[data-vorela-calendrier]');
const ouvrir = () => fireEvent.click(screen.getByRole('button', { name: 'Ouvrir le calendrier pour Date commande' }));
const taper = (texte: string) => fireEvent.input(boite(), { target: { value: texte } });

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('ChampDate: the text box', () => {
  it('shows the label, the placeholder and the input hints', () => {
    render(<Formulaire />);
    expect(screen.getByText('Date commande *')).toBeTruthy();
    const b = boite();
    expect(b.getAttribute('inputmode')).toBe('numeric');
    expect(b.getAttribute('maxlength')).toBe('10');
    expect(b.getAttribute('autocomplete')).toBe('off');
    expect(b.getAttribute('aria-invalid')).toBe('false');
  });

  it('masks what is typed and hands the masked text over at once', () => {
    const espion = vi.fn();
    render(<Formulaire espion={espion} />);
    for (const [tape, attendu] of [
      ['1', '1'],
      ['15', '15'],
      ['150', '15/0'],
      ['15/0a6', '15/06'],
      ['15/062026', '15/06/2026'],
    ]) {
      taper(tape);
      expect(boite().value).toBe(attendu);
      expect(espion).toHaveBeenLastCalledWith(attendu);
    }
    expect(erreur()).toBeNull();
  });

  it('converts a pasted ISO timestamp', () => {
    render(<Formulaire />);
    taper('2026-06-15T14:30:00.000Z');
    expect(boite().value).toBe('15/06/2026');
  });

  it('reports a day 00 while typing and the calendar message on leaving', () => {
    render(<Formulaire />);
    taper('00');
    expect(erreur()).toBe('Le jour doit être compris entre 01 et 31.');
    expect(boite().getAttribute('aria-invalid')).toBe('true');
    taper('00/05/2026');
    fireEvent.blur(boite());
    expect(erreur()).toBe("La date 00/05/2026 n'existe pas dans le calendrier.");
  });

  it('reports the month while typing', () => {
    render(<Formulaire />);
    taper('15/13');
    expect(erreur()).toBe('Le mois doit être compris entre 01 et 12.');
  });

  it('checks the complete date on leaving', () => {
    render(<Formulaire />);
    taper('15/06/2');
    expect(erreur()).toBeNull();
    fireEvent.blur(boite());
    expect(erreur()).toBe('Format attendu : JJ/MM/AAAA (ex. 20/11/2026).');
    taper('15/06/2026');
    fireEvent.blur(boite());
    expect(erreur()).toBeNull();
  });

  it('requires a value only for a required field', () => {
    render(<Formulaire />);
    fireEvent.blur(boite());
    expect(erreur()).toBe('La date est obligatoire (format JJ/MM/AAAA).');
    cleanup();
    render(<Formulaire champ={FACULTATIVE} />);
    fireEvent.blur(boite());
    expect(erreur()).toBeNull();
  });

  it('shows the save check error only when the field has none of its own', () => {
    render(<Formulaire initiale="31/02/2026" erreurFormulaire="La date 31/02/2026 n'existe pas dans le calendrier." />);
    expect(erreur()).toBe("La date 31/02/2026 n'existe pas dans le calendrier.");
    taper('32');
    expect(erreur()).toBe('Le jour doit être compris entre 01 et 31.');
  });

  it('drops its own error when the value is replaced from outside', () => {
    render(<Formulaire />);
    taper('00');
    expect(erreur()).not.toBeNull();
    fireEvent.click(screen.getByText('Remplacer'));
    expect(boite().value).toBe('01/01/2030');
    expect(erreur()).toBeNull();
  });

  it.each([
    [1, [0, 2]],
    [4, [3, 5]],
    [8, [6, 10]],
  ])('selects the segment under the caret at %i on double click', (caret, [debut, fin]) => {
    render(<Formulaire initiale="15/06/2026" />);
    boite().setSelectionRange(caret, caret);
    fireEvent.dblClick(boite());
    expect([boite().selectionStart, boite().selectionEnd]).toEqual([debut, fin]);
  });

  it('selects the segment on two quick touches, not on two slow ones', async () => {
    render(<Formulaire initiale="15/06/2026" />);
    const attendre = () => new Promise((r) => setTimeout(r, 5));
    boite().setSelectionRange(4, 4);
    fireEvent.touchEnd(boite());
    fireEvent.touchEnd(boite());
    await attendre();
    expect([boite().selectionStart, boite().selectionEnd]).toEqual([3, 5]);

    const maintenant = vi.spyOn(Date, 'now');
    boite().setSelectionRange(8, 8);
    maintenant.mockReturnValue(10_000);
    fireEvent.touchEnd(boite());
    maintenant.mockReturnValue(10_400);
    fireEvent.touchEnd(boite());
    maintenant.mockRestore();
    await attendre();
    expect([boite().selectionStart, boite().selectionEnd]).toEqual([8, 8]);
  });
});

describe('ChampDate: the calendar panel', () => {
  it('opens on the month of the field date with the day highlighted', () => {
    render(<Formulaire initiale="15/06/2026" />);
    const bouton = screen.getByTitle('Choisir dans le calendrier (sélection directe année / décennie)');
    expect(bouton.getAttribute('aria-label')).toBe('Ouvrir le calendrier pour Date commande');
    ouvrir();
    expect(panneau()).not.toBeNull();
    expect((screen.getByLabelText('Mois') as HTMLSelectElement).value).toBe('5');
    expect((screen.getByLabelText('Année') as HTMLSelectElement).value).toBe('2026');
    expect(screen.getByRole('button', { name: '15/06/2026' }).getAttribute('aria-pressed')).toBe('true');
    expect(screen.getByRole('button', { name: '16/06/2026' }).getAttribute('aria-pressed')).toBe('false');
    const entetes = [...document.querySelectorAll('.vorela-champ-date__jour-semaine')].map((e) => e.textContent);
    expect(entetes).toEqual(['Lu', 'Ma', 'Me', 'Je', 'Ve', 'Sa', 'Di']);
    // 1 June 2026 is a Monday: no empty cell before it.
    expect(document.querySelectorAll('.vorela-champ-date__vide')).toHaveLength(0);
    expect(calendrierDateOuvert()).toBe(true);
    ouvrir();
    expect(panneau()).toBeNull();
    expect(calendrierDateOuvert()).toBe(false);
  });

  it('opens on the current month when the date is not valid', () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2026, 10, 20, 12));
    render(<Formulaire initiale="31/02/2026" />);
    ouvrir();
    expect((screen.getByLabelText('Mois') as HTMLSelectElement).value).toBe('10');
    expect((screen.getByLabelText('Année') as HTMLSelectElement).value).toBe('2026');
    expect(document.querySelectorAll('.vorela-champ-date__vide')).toHaveLength(6);
    expect(document.querySelector('.vorela-champ-date__jour--actif')).toBeNull();
  });

  it('lists the months and the years 1920 to 2050', () => {
    render(<Formulaire initiale="15/06/2026" />);
    ouvrir();
    const mois = [...(screen.getByLabelText('Mois') as HTMLSelectElement).options].map((o) => o.textContent);
    expect(mois).toEqual([
      'Janvier',
      'Février',
      'Mars',
      'Avril',
      'Mai',
      'Juin',
      'Juillet',
      'Août',
      'Septembre',
      'Octobre',
      'Novembre',
      'Décembre',
    ]);
    const annees = [...(screen.getByLabelText('Année') as HTMLSelectElement).options].map((o) => Number(o.value));
    expect(annees[0]).toBe(1920);
    expect(annees[annees.length - 1]).toBe(2050);
    expect(annees).toHaveLength(131);
  });

  it('moves by ten years within 1920 and 2050', () => {
    render(<Formulaire initiale="15/06/1925" />);
    ouvrir();
    const annee = () => (screen.getByLabelText('Année') as HTMLSelectElement).value;
    fireEvent.click(screen.getByText('-10a'));
    expect(annee()).toBe('1920');
    expect((screen.getByText('-10a') as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(screen.getByLabelText('Année'), { target: { value: '2045' } });
    expect(annee()).toBe('2045');
    fireEvent.click(screen.getByText('+10a'));
    expect(annee()).toBe('2050');
    expect((screen.getByText('+10a') as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(screen.getByLabelText('Mois'), { target: { value: '1' } });
    expect(screen.getByRole('button', { name: '28/02/2050' })).toBeTruthy();
    expect(screen.queryByRole('button', { name: '29/02/2050' })).toBeNull();
  });

  it('writes the chosen day, validated, and closes', () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2026, 5, 3, 12));
    const espion = vi.fn();
    render(<Formulaire initiale="15/06/202" espion={espion} />);
    fireEvent.blur(boite());
    expect(erreur()).not.toBeNull();
    ouvrir();
    fireEvent.change(screen.getByLabelText('Mois'), { target: { value: '10' } });
    fireEvent.click(screen.getByRole('button', { name: '20/11/2026' }));
    expect(espion).toHaveBeenLastCalledWith('20/11/2026');
    expect(boite().value).toBe('20/11/2026');
    expect(erreur()).toBeNull();
    expect(panneau()).toBeNull();
  });

  it('writes today with "Aujourd\'hui" and clears the error', () => {
    render(<Formulaire />);
    taper('00');
    ouvrir();
    fireEvent.click(screen.getByText("Aujourd'hui"));
    expect(boite().value).toBe(dateDuJour());
    expect(erreur()).toBeNull();
    expect(panneau()).toBeNull();
  });

  it('takes the ISO date of the system picker', () => {
    render(<Formulaire />);
    ouvrir();
    fireEvent.click(screen.getByText('Système'));
    const systeme = document.querySelector('input[type="date"]') as HTMLInputElement;
    fireEvent.change(systeme, { target: { value: '2026-07-14' } });
    expect(boite().value).toBe('14/07/2026');
    expect(erreur()).toBeNull();
    expect(panneau()).toBeNull();
  });

  it.each([
    ['"Fermer"', () => fireEvent.click(screen.getByText('Fermer'))],
    ['Escape', () => fireEvent.keyDown(document, { key: 'Escape' })],
    ['a press outside the field', () => fireEvent.pointerDown(screen.getByText('Ailleurs'))],
    ['the shell back request', () => act(() => void window.dispatchEvent(new Event('vorela-back-cal')))],
  ])('closes on %s', (_nom, action) => {
    render(<Formulaire initiale="15/06/2026" />);
    ouvrir();
    fireEvent.pointerDown(screen.getByLabelText('Mois'));
    fireEvent.keyDown(document, { key: 'Enter' });
    expect(panneau()).not.toBeNull();
    action();
    expect(panneau()).toBeNull();
    expect(calendrierDateOuvert()).toBe(false);
  });
});

describe('calendar grid', () => {
  it.each([
    [{ annee: 2026, mois: 10 }, 6, 30],
    [{ annee: 2026, mois: 5 }, 0, 30],
    [{ annee: 2028, mois: 1 }, 1, 29],
    [{ annee: 2027, mois: 1 }, 0, 28],
  ])('%j: %i empty cells then %i days', (vue, vides, jours) => {
    const g = grilleMois(vue);
    expect(g.slice(0, vides).every((c) => c === null)).toBe(true);
    expect(g.slice(vides)).toEqual(Array.from({ length: jours }, (_, i) => i + 1));
  });

  it('opens inside the year list even for a valid date outside it', () => {
    expect(vueInitiale('15/06/1905')).toEqual({ annee: 1920, mois: 5 });
    expect(vueInitiale('15/06/2099')).toEqual({ annee: 2050, mois: 5 });
  });
});
