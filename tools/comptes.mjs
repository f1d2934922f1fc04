// Reads one test layer's report and prints "passed failed skipped", from the
// runner's own counts. A report that is missing, unreadable or that ran no
// test counts as one failure, so the summary never shows a silent layer as
// green.
import { readFileSync } from 'node:fs';

const [couche, fichier] = process.argv.slice(2);

function junitCtest(texte) {
  let passed = 0,
    failed = 0,
    skipped = 0;
  for (const cas of texte.matchAll(/<testcase\b[^>]*>/g)) {
    const statut = /\bstatus="([^"]*)"/.exec(cas[0])?.[1] ?? 'run';
    if (statut === 'fail') failed++;
    else if (statut === 'notrun' || statut === 'disabled') skipped++;
    else passed++;
  }
  return { passed, failed, skipped };
}

function vitest(r) {
  const skipped = (r.numPendingTests ?? 0) + (r.numTodoTests ?? 0);
  // A suite that could not load reports no failed test but an unsuccessful run.
  const failed = r.numFailedTests + (!r.success && r.numFailedTests === 0 ? 1 : 0);
  return { passed: r.numPassedTests, failed, skipped };
}

function playwright(r) {
  const s = r.stats;
  const erreurs = (r.errors ?? []).length;
  return { passed: s.expected, failed: s.unexpected + s.flaky + erreurs, skipped: s.skipped };
}

let c;
try {
  const texte = readFileSync(fichier, 'utf8');
  if (couche === 'ctest') c = junitCtest(texte);
  else if (couche === 'vitest') c = vitest(JSON.parse(texte));
  else if (couche === 'e2e') c = playwright(JSON.parse(texte));
  else throw new Error(`couche inconnue ${couche}`);
} catch (e) {
  console.error(`${couche}: no readable report (${e.message})`);
  c = { passed: 0, failed: 1, skipped: 0 };
}
if (c.passed + c.failed === 0) {
  console.error(`${couche}: no test ran`);
  c.failed = 1;
}
console.log(`${c.passed} ${c.failed} ${c.skipped}`);
