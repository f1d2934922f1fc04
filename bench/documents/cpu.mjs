// The engine alone under Node: CPU time of rendering a 500-row landscape
// list, first render of the process and later ones. CPU time stays
// meaningful when other work shares the machine, unlike elapsed time.
import { createServer } from 'vite';

const vite = await createServer({ configFile: new URL('../../vite.config.ts', import.meta.url).pathname, server: { middlewareMode: true, hmr: false }, appType: 'custom', logLevel: 'silent' });
try {
  const { construireDefinitionDocument, requeteListe, rendrePdf } = await vite.ssrLoadModule('/documents/index.ts');
  const { module1 } = await vite.ssrLoadModule('/catalogue/index.ts');
  const { structureParDefaut, agencementParDefaut } = await vite.ssrLoadModule('/store/index.ts');
  const fiches = Array.from({ length: 500 }, (_, i) => ({
    id: 'id' + i, numero_contrat: 'VEN-' + i, date_vente: '01/12/2026', date_livraison: '02/12/2026', nom_artiste: 'Élodie « Kaya » Mbemba',
    titre_instru: 'Nuit à Brazzaville ' + i, type_licence: 'WAV', style_vibe: 'Afrobeats', quantite: 1, prix_unitaire: 435000, montant_total: 435000, reste_a_payer: 1000,
  }));
  const mesures = [];
  for (let k = 0; k < 6; k++) {
    const debut = process.cpuUsage();
    const t0 = performance.now();
    const r = requeteListe(module1, fiches, structureParDefaut(), 'landscape', agencementParDefaut(), 'État');
    await rendrePdf(construireDefinitionDocument(r));
    const cpu = process.cpuUsage(debut);
    mesures.push({ cpu: (cpu.user + cpu.system) / 1000, mur: performance.now() - t0 });
  }
  const mediane = (v) => v.sort((a, b) => a - b)[v.length >> 1];
  console.log(`engine under Node, 500-row landscape list, first render (engine load included), CPU ms: ${mesures[0].cpu.toFixed(0)} (elapsed ${mesures[0].mur.toFixed(0)})`);
  console.log(`engine under Node, 500-row landscape list, later renders, CPU ms (median of 5): ${mediane(mesures.slice(1).map((m) => m.cpu)).toFixed(0)} (elapsed ${mediane(mesures.slice(1).map((m) => m.mur)).toFixed(0)})`);
} finally {
  await vite.close();
}
