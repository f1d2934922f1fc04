// "WhatsApp" on the record sheet and in a phone row's action sheet: the
// record's summary, sent to the record's own number or to a contact the
// user chooses in WhatsApp.

import { structureParDefaut } from '../../store';
import { partagerWhatsApp } from '../echanges';
import type { ActionEspace, ContexteAction, EmplacementAction } from './types';

async function envoyer(ctx: ContexteAction): Promise<void> {
  if (!ctx.fiche) return;
  const s = ctx.structure ?? structureParDefaut();
  ctx.afficherMessage(await partagerWhatsApp(ctx.module, ctx.fiche, s.nomOrganisme, ctx.devise, s.paysCode));
}

const whatsApp = (id: string, emplacement: EmplacementAction): ActionEspace => ({
  id,
  libelle: 'WhatsApp',
  icone: 'partage',
  emplacement,
  visible: (ctx) => ctx.fiche !== null,
  executer: envoyer,
});

export const actionsWhatsApp: readonly ActionEspace[] = [
  whatsApp('whatsapp-fiche', 'fiche'),
  whatsApp('whatsapp-feuille', 'feuilleTelephone'),
];
