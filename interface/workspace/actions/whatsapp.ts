// "WhatsApp" on the record sheet and in a phone row's action sheet: the
// record's summary sent to the built-in contact.

import { structureParDefaut } from '../../store';
import { partagerWhatsApp } from '../echanges';
import type { ActionEspace, ContexteAction, EmplacementAction } from './types';

async function envoyer(ctx: ContexteAction): Promise<void> {
  if (!ctx.fiche) return;
  const nom = ctx.structure?.nomOrganisme ?? structureParDefaut().nomOrganisme;
  ctx.afficherMessage(await partagerWhatsApp(ctx.module, ctx.fiche, nom, ctx.devise));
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
