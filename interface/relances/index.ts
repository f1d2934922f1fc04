// Money owed across modules and its reminders: the screen, loaded on first display.

export { EcranRelances } from './EcranRelances';
export type { ProprietesRelances, ServicesRelances } from './EcranRelances';
