import { render } from 'preact';
import './theme.css';
import { App, servicesLocaux } from './shell';
import { EcranParametres, EspaceModule } from './workspace';

const racine = document.getElementById('app');
if (racine) {
  racine.textContent = '';
  render(<App services={servicesLocaux} EspaceModule={EspaceModule} EcranParametres={EcranParametres} />, racine);
}
