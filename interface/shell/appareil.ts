import { identifiantAppareil, identifiantCourtAppareil as court } from '../bridge';

// The device's short identifier shown on the dashboard.
export async function identifiantCourtAppareil(): Promise<string> {
  return court(await identifiantAppareil());
}
