// Whether a date field's calendar panel is open, apart from the field itself:
// the shell asks it at start-up, long before any form is loaded.

/** Window event by which the shell's back request closes an open calendar. */
export const EVENEMENT_RETOUR_CALENDRIER = 'vorela-back-cal';

let calendriersOuverts = 0;

/** True while the calendar panel of a date field is open (the shell's back request closes it first). */
export function calendrierDateOuvert(): boolean {
  return calendriersOuverts > 0;
}

/** Counts a panel opening (+1) or closing (-1). */
export function compterCalendrier(delta: 1 | -1): void {
  calendriersOuverts += delta;
}
