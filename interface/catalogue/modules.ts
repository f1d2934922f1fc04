// The five business modules of the studio, in catalogue order. Their texts
// are shown to users as written here (—, ·, «, », ', &).
//
// The `table` names locate stored records: changing one orphans the data
// already stored under it.

import type { ModuleDescriptor } from './types';
import { module1 } from './modules/ventes';
import { module2 } from './modules/instrumentales';
import { module3 } from './modules/sessions';
import { module4 } from './modules/artistes';
import { module5 } from './modules/caisse';

export { module1, module2, module3, module4, module5 };

/** The five modules in catalogue order (the order of tables, navigation, examples and counts). */
export const CATALOGUE: readonly ModuleDescriptor[] = [module1, module2, module3, module4, module5];

/** The module with that id ("module1" … "module5"). */
export function moduleParId(id: string): ModuleDescriptor | undefined {
  return CATALOGUE.find((m) => m.id === id);
}

/** The module whose records live in that store table. */
export function moduleParTable(table: string): ModuleDescriptor | undefined {
  return CATALOGUE.find((m) => m.table === table);
}

/** Store table names of the five modules, in catalogue order. */
export const TABLES_MODULES: readonly string[] = CATALOGUE.map((m) => m.table);
