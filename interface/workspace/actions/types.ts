// What a workspace action is, and what it is given when shown and run.

import type { ComponentChildren } from 'preact';
import type { ModuleDescriptor, ValeursFiche } from '../../catalogue';
import type { PermissionSet } from '../../access';
import type { Orientation, OrientationPreferences, OrganisationSettings, TypeDocument } from '../../store';
import type { ServicesEspace } from '../services';

/**
 * Where an action is offered:
 * - `liste`: the list's tool bar (in the "Outils" drawer on a phone);
 * - `fiche`: the record sheet's action bar;
 * - `ligne`: the actions cell of each row of the wide table;
 * - `feuilleTelephone`: the action sheet a phone row's "⋮" opens.
 */
export type EmplacementAction = 'liste' | 'fiche' | 'ligne' | 'feuilleTelephone';

export interface ContexteAction {
  module: ModuleDescriptor;
  /** Every record the list displays, in displayed order (search, filter and sort applied). */
  affichees: readonly ValeursFiche[];
  /** What the displayed list holds (period, status filter, search), printed under the list report's title. */
  sousTitreListe: string;
  /** The selected records among them, in displayed order. */
  selection: readonly ValeursFiche[];
  /** The record the action is about: the open sheet's, or the row's; null in the list's tool bar. */
  fiche: ValeursFiche | null;
  /** Organisation settings; null while they are not loaded. */
  structure: OrganisationSettings | null;
  permissions: PermissionSet;
  services: ServicesEspace;
  /** Signed-in user name (the user of every change) and role. */
  identifiant: string;
  role: string;
  devise: string;
  modeFormation: boolean;
  telephone: boolean;
  /** The A4 orientation of each document kind, as the selectors show it. */
  orientations: OrientationPreferences;
  /** True once the list orientation was changed during this visit of the module. */
  orientationListeModifiee: boolean;
  /** Stores a kind's orientation and updates the selectors. */
  definirOrientation: (genre: TypeDocument, o: Orientation) => void;
  /** Shows a line in the workspace's message box. */
  afficherMessage: (texte: string) => void;
  /** Shows a modal layer above the workspace (Back and `fermerModale` close it). */
  ouvrirModale: (contenu: ComponentChildren) => void;
  fermerModale: () => void;
  /** Reads the module's records again (after an action changed them) and refreshes the shell's counts. */
  recharger: () => Promise<void>;
}

export interface ActionEspace {
  /** Unique among all actions; also the `data-action` of its button. */
  id: string;
  libelle: string;
  /** Shorter label where room is short (phone tool bar and action sheet). */
  libelleTelephone?: string;
  /** Icon file name in /icones/, without extension (e.g. "document"). */
  icone?: string;
  emplacement: EmplacementAction;
  visible: (ctx: ContexteAction) => boolean;
  /** When given and false, the action is shown disabled. */
  active?: (ctx: ContexteAction) => boolean;
  /** A thrown error or a rejected promise is shown as a French message. */
  executer: (ctx: ContexteAction) => void | Promise<void>;
}

/** A registered action ready to show: its labels and how to run it here. */
export interface ActionAffichee {
  id: string;
  libelle: string;
  libelleTelephone?: string;
  icone?: string;
  /** Shown but not usable (e.g. an export with nothing displayed). */
  inactive?: boolean;
  lancer: () => void;
}
