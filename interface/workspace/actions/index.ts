// Actions other features add to the module workspace (documents, exports,
// sharing …). The views render the actions of their place in the order of
// this list; none of them needs editing to offer a new one.
//
// To add actions: write one module beside this file, e.g. `documents.ts`,
// exporting `export const actionsDocuments: readonly ActionEspace[] = [...]`
// (import `ActionEspace` from './types'), then import it below and spread it
// into `ACTIONS_ESPACE`. Each action says where it is offered
// (`emplacement`), when (`visible(ctx)`, e.g. `ctx.permissions.peutEcrire`)
// and what it does (`executer(ctx)`); `ctx` carries the module, the
// displayed and selected records, the current record, the settings, the
// services, `afficherMessage`, and `ouvrirModale` / `fermerModale` for a
// dialog of its own (wrap it in `Dialogue` from '../Dialogues').

import { actionsCsv } from './csv';
import { actionsDocuments } from './documents';
import type { ActionEspace, ContexteAction, EmplacementAction } from './types';
import { actionsWhatsApp } from './whatsapp';

export type { ActionEspace, ContexteAction, EmplacementAction } from './types';

export const ACTIONS_ESPACE: readonly ActionEspace[] = [...actionsCsv, ...actionsWhatsApp, ...actionsDocuments];

/** The actions of one place that are visible in this context, in list order. */
export function actionsVisibles(
  actions: readonly ActionEspace[],
  emplacement: EmplacementAction,
  ctx: ContexteAction,
): ActionEspace[] {
  return actions.filter((a) => {
    if (a.emplacement !== emplacement) return false;
    try {
      return a.visible(ctx);
    } catch (e) {
      console.error(e);
      return false;
    }
  });
}

/** True when the action is shown disabled in this context. */
export function actionInactive(action: ActionEspace, ctx: ContexteAction): boolean {
  if (!action.active) return false;
  try {
    return !action.active(ctx);
  } catch (e) {
    console.error(e);
    return true;
  }
}

/** Runs an action; a failure becomes a message and never escapes. */
export async function executerAction(action: ActionEspace, ctx: ContexteAction): Promise<void> {
  try {
    await action.executer(ctx);
  } catch (e) {
    console.error(e);
    const detail = e instanceof Error && e.message ? e.message : String(e);
    ctx.afficherMessage('« ' + action.libelle + ' » n’a pas abouti : ' + detail);
  }
}
