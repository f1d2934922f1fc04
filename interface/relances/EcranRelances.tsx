// The reminders screen: money owed across modules, oldest first, with the
// totals, a period filter, a WhatsApp reminder per record and the PDF of
// the list.

import { useEffect, useMemo, useState } from 'preact/hooks';
import { CATALOGUE, formaterMontant, masquerDate } from '../catalogue';
import { numeroDeLaFiche } from '../csv';
import { ouvrirWhatsApp } from '../bridge';
import { exporterPdf } from '../documents';
import { lireToutesFiches, noterRelance, type OrganisationSettings } from '../store';
import { PERIODE_TOUT, texteDerniereRelance, type PeriodeListe } from '../workspace';
import { etatRelances, modulesARelancer, texteRelance, type LigneRelance } from './calcul';
import { requeteEtatImpayes } from './document';
import './relances.css';

export interface ServicesRelances {
  lireToutesFiches: typeof lireToutesFiches;
  noterRelance: typeof noterRelance;
  ouvrirWhatsApp: typeof ouvrirWhatsApp;
  exporterPdf: typeof exporterPdf;
}

const servicesLocaux: ServicesRelances = { lireToutesFiches, noterRelance, ouvrirWhatsApp, exporterPdf };

export interface ProprietesRelances {
  identifiant: string;
  devise: string;
  structure?: OrganisationSettings | null;
  /** A record changed (its reminder noted): the shell shares it. */
  donneesModifiees: () => void;
  services?: ServicesRelances;
}

const MODULES = modulesARelancer(CATALOGUE);

export function EcranRelances(p: ProprietesRelances) {
  const services = p.services ?? servicesLocaux;
  const [fiches, setFiches] = useState<Awaited<ReturnType<typeof lireToutesFiches>> | null>(null);
  const [periode, setPeriode] = useState<PeriodeListe>(PERIODE_TOUT);
  const [message, setMessage] = useState<{ texte: string; erreur?: boolean } | null>(null);
  const [occupe, setOccupe] = useState(false);

  const lire = () =>
    services.lireToutesFiches().then(setFiches, (e) => {
      console.error(e);
      setFiches({});
      setMessage({ texte: 'Lecture des enregistrements locaux impossible.', erreur: true });
    });
  useEffect(() => void lire(), []);

  const etat = useMemo(() => etatRelances(MODULES, fiches ?? {}, periode, new Date()), [fiches, periode]);
  const nomOrganisme = p.structure?.nomOrganisme || 'Mon Entreprise';

  const relancer = async (l: LigneRelance) => {
    setOccupe(true);
    try {
      const numero = numeroDeLaFiche(l.module, l.fiche, p.structure?.paysCode ?? 'CG');
      await services.ouvrirWhatsApp(texteRelance(l, nomOrganisme, p.devise), numero);
      const notee = await services.noterRelance(l.module.table, String(l.fiche.id), p.identifiant);
      if (notee) p.donneesModifiees();
      setMessage({
        texte:
          'WhatsApp ouvert avec la relance de la fiche ' +
          l.numero +
          (numero ? '.' : ' : choisissez le contact destinataire.') +
          (notee ? ' ' + texteDerniereRelance(notee) + '.' : ''),
      });
    } catch (e) {
      console.error(e);
      setMessage({ texte: 'Relance non notée : la fiche est inchangée.', erreur: true });
    } finally {
      setOccupe(false);
      await lire();
    }
  };

  const pdf = async () => {
    setOccupe(true);
    try {
      if (!p.structure) throw new Error('Paramètres non chargés.');
      const r = await services.exporterPdf(
        requeteEtatImpayes(etat, periode, p.structure, p.devise, new Date()),
        'Etat_des_impayes',
      );
      setMessage({ texte: r.message, erreur: !r.ok });
    } catch (e) {
      console.error(e);
      setMessage({ texte: 'Le PDF « État des impayés » n’a pas pu être créé.', erreur: true });
    } finally {
      setOccupe(false);
    }
  };

  return (
    <section class="vorela-relances" aria-labelledby="vorela-relances-titre">
      <h2 class="vorela-titre-ecran" id="vorela-relances-titre">
        Relances
      </h2>
      <div class="vorela-relances-outils">
        <label>
          <span>Période</span>
          <select
            class="vorela-ws-filtre"
            value={periode.genre}
            onChange={(e) => {
              const genre = e.currentTarget.value as PeriodeListe['genre'];
              setPeriode(genre === 'plage' ? { genre, du: '', au: '' } : { genre });
            }}
          >
            <option value="tout">Toutes les dates</option>
            <option value="mois">Ce mois</option>
            <option value="mois-precedent">Mois précédent</option>
            <option value="plage">Du … au …</option>
          </select>
        </label>
        {periode.genre === 'plage' && (
          <>
            <label>
              <span>Du</span>
              <input
                inputMode="numeric"
                placeholder="JJ/MM/AAAA"
                value={periode.du}
                onInput={(e) => setPeriode({ ...periode, du: masquerDate(e.currentTarget.value) })}
              />
            </label>
            <label>
              <span>Au</span>
              <input
                inputMode="numeric"
                placeholder="JJ/MM/AAAA"
                value={periode.au}
                onInput={(e) => setPeriode({ ...periode, au: masquerDate(e.currentTarget.value) })}
              />
            </label>
          </>
        )}
        <button type="button" class="vorela-bouton" disabled={occupe || fiches === null} onClick={() => void pdf()}>
          <img class="vorela-icone" src="/icones/document.svg" alt="" aria-hidden="true" />
          <span>État des impayés (PDF)</span>
        </button>
      </div>
      {message && (
        <p
          class={'vorela-message ' + (message.erreur ? 'vorela-message-erreur' : 'vorela-message-info')}
          role={message.erreur ? 'alert' : 'status'}
        >
          {message.texte}
        </p>
      )}
      <div class="vorela-ws-indicateurs vorela-relances-totaux">
        {etat.totaux.map((t) => (
          <div key={t.module.id} class="vorela-ws-indicateur vorela-carte">
            <div class="vorela-ws-indicateur__libelle">
              {(t.module.nomCourt ?? t.module.nom) + ' (' + t.nombre + ')'}
            </div>
            <div class="vorela-ws-indicateur__valeur">{formaterMontant(t.total, p.devise)}</div>
          </div>
        ))}
        <div class="vorela-ws-indicateur vorela-carte vorela-relances-total">
          <div class="vorela-ws-indicateur__libelle">Total à recouvrer</div>
          <div class="vorela-ws-indicateur__valeur">{formaterMontant(etat.total, p.devise)}</div>
        </div>
      </div>
      {fiches === null ? (
        <p class="vorela-chargement">Chargement…</p>
      ) : etat.lignes.length === 0 ? (
        <p class="vorela-relances-vide">Aucune somme à recouvrer sur cette période.</p>
      ) : (
        <div class="vorela-table-defilement">
          <table class="vorela-table vorela-relances-table">
            <caption class="vorela-visuellement-cache">Sommes à recouvrer, les plus anciennes d’abord</caption>
            <thead>
              <tr>
                <th scope="col">Client / artiste</th>
                <th scope="col">Module</th>
                <th scope="col">N°</th>
                <th scope="col">Date</th>
                <th scope="col">Reste à recouvrer</th>
                <th scope="col">Âge</th>
                <th scope="col">Relance</th>
              </tr>
            </thead>
            <tbody>
              {etat.lignes.map((l) => (
                <tr key={l.module.id + l.fiche.id}>
                  <td data-libelle="Client / artiste">{l.client || '—'}</td>
                  <td data-libelle="Module">{l.module.nomCourt ?? l.module.nom}</td>
                  <td data-libelle="N°">{l.numero}</td>
                  <td data-libelle="Date">{l.date || '—'}</td>
                  <td data-libelle="Reste à recouvrer" class="vorela-relances-montant">
                    {formaterMontant(l.reste, p.devise)}
                  </td>
                  <td data-libelle="Âge">{l.age === null ? '—' : l.age + ' j'}</td>
                  <td data-libelle="Relance">
                    <span class="vorela-relances-note">{texteDerniereRelance(l.fiche)}</span>
                    <button
                      type="button"
                      class="vorela-bouton vorela-ws-petit"
                      disabled={occupe}
                      aria-label={'Relancer sur WhatsApp : ' + l.numero}
                      onClick={() => void relancer(l)}
                    >
                      Relancer sur WhatsApp
                    </button>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
    </section>
  );
}
