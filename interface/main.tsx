import { render } from 'preact';
import './theme.css';
import { App, ModuleSimple, servicesLocaux } from './shell';

const racine = document.getElementById('app');
if (racine) {
  racine.textContent = '';
  render(<App services={servicesLocaux} EspaceModule={ModuleSimple} />, racine);
}
