// @vitest-environment happy-dom
import { cleanup, fireEvent, render } from '@testing-library/preact';
import { afterEach, expect, it, vi } from 'vitest';
import { MESSAGE_ECRAN_INDISPONIBLE, paresseux } from './paresseux';

afterEach(cleanup);

const Bonjour = ({ nom }: { nom: string }) => <p>Bonjour {nom}</p>;

it('shows a loading line, then the fetched screen with its props, fetching it once', async () => {
  const charger = vi.fn(async () => Bonjour);
  const Ecran = paresseux(charger);
  const vue = render(<Ecran nom="Awa" />);
  expect(vue.getByText('Chargement…')).toBeTruthy();
  expect(await vue.findByText('Bonjour Awa')).toBeTruthy();
  cleanup();
  // Once fetched, the screen renders at once.
  expect(render(<Ecran nom="Koffi" />).getByText('Bonjour Koffi')).toBeTruthy();
  expect(charger).toHaveBeenCalledTimes(1);
});

it('says so in French when the chunk cannot be fetched, and fetches again on "Réessayer"', async () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  const charger = vi.fn().mockRejectedValueOnce(new Error('réseau')).mockResolvedValueOnce(Bonjour);
  const Ecran = paresseux<{ nom: string }>(charger);
  const vue = render(<Ecran nom="Awa" />);
  expect(await vue.findByText(MESSAGE_ECRAN_INDISPONIBLE)).toBeTruthy();
  fireEvent.click(vue.getByText('Réessayer'));
  expect(await vue.findByText('Bonjour Awa')).toBeTruthy();
  expect(charger).toHaveBeenCalledTimes(2);
});
