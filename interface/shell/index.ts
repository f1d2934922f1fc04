export { App } from './App';
export type { ProprietesParametres } from './App';
export { Shell } from './Shell';
export type { ProprietesEspaceModule, SousVue } from './Shell';
export { servicesLocaux } from './servicesLocaux';
export type { ServicesShell } from './services';
export { estModeTelephone, ajusterTexteLargeur } from './affichage';
