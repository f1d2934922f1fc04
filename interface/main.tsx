import { render } from 'preact';
import './theme.css';
import { App, servicesLocaux } from './shell';
import { EcranParametres, EspaceModule } from './workspace';
import { EcranEquipe } from './team';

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
