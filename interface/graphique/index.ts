// The month chart (dashboard and module workspace), loaded on first display.

export { GraphiqueAccueil } from './GraphiqueAccueil';
export type { ProprietesGraphiqueAccueil } from './GraphiqueAccueil';
export { GraphiqueModule } from './GraphiqueModule';
export type { ProprietesGraphiqueModule } from './GraphiqueModule';
