import { render } from 'preact';
import './theme.css';
import { App, servicesLocaux } from './shell';
import { paresseux } from './ui';

// The module workspace, the settings and the team screen are not shown at
// start-up: each comes as a chunk of its own when first opened.
const EspaceModule = paresseux(() => import('./workspace').then((m) => m.EspaceModule));
const EcranParametres = paresseux(() => import('./workspace').then((m) => m.EcranParametres));
const EcranEquipe = paresseux(() => import('./team').then((m) => m.EcranEquipe));

const racine = document.getElementById('app');
if (racine) {
  racine.textContent = '';
  render(
    <App
      services={servicesLocaux}
      EspaceModule={EspaceModule}
      EcranParametres={EcranParametres}
      EcranEquipe={EcranEquipe}
    />,
    racine,
  );
}
