// @vitest-environment happy-dom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { useState } from 'preact/hooks';
import { afterEach, describe, expect, it } from 'vitest';
import { module1, module4, type FieldDescriptor } from '../catalogue';
import { ChampFormulaire } from './ChampFormulaire';

const champ = (module: typeof module1, cle: string) => module.champs.find((c) => c.cle === cle) as FieldDescriptor;

function Essai(props: { champ: FieldDescriptor; initiale?: unknown; stocke: unknown[] }) {
  const [valeur, setValeur] = useState<unknown>(props.initiale ?? '');
  return (
    <ChampFormulaire
      champ={props.champ}
      valeur={valeur}
      devise="FCFA"
      id="essai"
      onChange={(v) => {
        props.stocke.push(v);
        setValeur(v);
      }}
    />
  );
}

afterEach(cleanup);

describe('numeric boxes', () => {
  it('store the number read, raw while focused and grouped after', async () => {
    const stocke: unknown[] = [];
    render(<Essai champ={champ(module1, 'prix_unitaire')} stocke={stocke} />);
    const boite = screen.getByRole('textbox', { name: 'Tarif unitaire (FCFA) *' }) as HTMLInputElement;
    expect(boite.placeholder).toBe('Ex. 25 000');
    act(() => boite.focus());
    fireEvent.input(boite, { target: { value: '25 000' } });
    expect(stocke.at(-1)).toBe(25000);
    expect(boite.value).toBe('25000');
    act(() => boite.blur());
    expect(boite.value).toBe('25 000');
    await act(async () => boite.focus());
    expect(boite.value).toBe('25000');
    // A fraction is kept as typed (the form refuses it), never read as 125.
    fireEvent.input(boite, { target: { value: '12,5' } });
    expect([stocke.at(-1), boite.value]).toEqual(['12,5', '12,5']);
    act(() => boite.blur());
    expect(boite.value).toBe('12,5');
    act(() => boite.focus());
    // "12," while typing stays on screen and reads as 12.
    fireEvent.input(boite, { target: { value: '12,' } });
    expect([stocke.at(-1), boite.value]).toEqual([12, '12,']);
    fireEvent.input(boite, { target: { value: '125-' } });
    expect([stocke.at(-1), boite.value]).toEqual(['', '']);
    fireEvent.input(boite, { target: { value: '-' } });
    expect([stocke.at(-1), boite.value]).toEqual(['', '']);
  });

  it('show a stored number grouped and a computed value in money format', () => {
    render(<Essai champ={champ(module1, 'quantite')} initiale={12000} stocke={[]} />);
    expect((screen.getByRole('textbox') as HTMLInputElement).value).toBe('12 000');
    cleanup();
    render(<Essai champ={champ(module1, 'montant_total')} initiale={130000} stocke={[]} />);
    const calcule = screen.getByRole('textbox', { name: 'Total contrat (FCFA)' }) as HTMLInputElement;
    expect([calcule.value, calcule.readOnly]).toEqual(['130 000 FCFA', true]);
  });
});

describe('other inputs', () => {
  it('offer "Sélectionner..." before the options and a telephone box for telephone keys', () => {
    render(<Essai champ={champ(module1, 'statut')} initiale="Annulée" stocke={[]} />);
    const options = [...screen.getByRole('combobox', { name: 'État licence *' }).querySelectorAll('option')].map(
      (o) => o.textContent,
    );
    expect(options[0]).toBe('Sélectionner...');
    expect(options.slice(1)).toEqual(champ(module1, 'statut').options);
    cleanup();
    render(<Essai champ={champ(module4, 'telephone')} stocke={[]} />);
    const tel = screen.getByRole('textbox', { name: 'WhatsApp / Tél. *' }) as HTMLInputElement;
    expect([tel.type, tel.inputMode]).toEqual(['tel', 'tel']);
  });
});
