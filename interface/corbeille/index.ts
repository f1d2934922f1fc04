// The bin of deleted records: its screen, loaded on first display.

export { EcranCorbeille } from './EcranCorbeille';
export type { ProprietesCorbeille, ServicesCorbeille } from './EcranCorbeille';
