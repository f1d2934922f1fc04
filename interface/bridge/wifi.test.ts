import { describe, expect, it } from 'vitest';
import { creerEnvironnementEssai } from './essai';
import { creerCommandesPartage } from './wifi';

describe('pousser', () => {
  const snapshot = JSON.stringify({ tables: { ventes_licences_beats: [{ id: 'a', nom_artiste: 'Kaya « K »' }] } });

  it('sends the snapshot unescaped where the bridge takes a text apart, as an argument otherwise', async () => {
    const env = creerEnvironnementEssai({ bureau: { maj_snapshot_wifi: '{"ok":true,"revision":7}' } });
    const textes: unknown[][] = [];
    const bureau = env.hoteBureau()!;
    expect(await creerCommandesPartage(env, () => '').pousser(snapshot)).toEqual({ ok: true, revision: 7 });
    expect(env.appelsBureau.map((a) => [a.nom, a.args])).toEqual([['maj_snapshot_wifi', { snapshotJson: snapshot }]]);

    bureau.invokeTexte = async (nom, args, cle, texte) => {
      textes.push([nom, args, cle, texte]);
      return '{"ok":true,"revision":8}';
    };
    expect(await creerCommandesPartage(env, () => '').pousser(snapshot)).toEqual({ ok: true, revision: 8 });
    expect(textes).toEqual([['maj_snapshot_wifi', {}, 'snapshotJson', snapshot]]);
  });
});
