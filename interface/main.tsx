import { render } from 'preact';
import './theme.css';
import { App } from './shell';

const racine = document.getElementById('app');
if (racine) {
  racine.textContent = '';
  render(<App />, racine);
}
