import { useEffect, useRef, useState } from 'preact/hooks';
import { useCopiesAuto } from '../copies';
import type { ServicesShell } from './services';
import type { Face } from './useSessionApp';

// The automatic copies as the shell drives them: running once the device
// has an account, one more when sharing stops, and the copies' folder for
// the error face.
export function useCopiesShell(services: ServicesShell, face: Face, nomOrganisme: string | undefined) {
  const [dossierCopies, setDossierCopies] = useState<string | null>(null);
  const copiesAuto = useCopiesAuto(
    services.copies,
    face === 'espace' || face === 'verrou',
    face === 'espace',
    () => nomOrganisme ?? 'Mon Entreprise',
  );

  useEffect(() => {
    if (face !== 'erreur' || !services.copies?.disponible()) return;
    services.copies.lister().then(
      (l) => setDossierCopies(l.dossier || null),
      () => setDossierCopies(null),
    );
  }, [face, services]);

  // Stopping the sharing ends a stretch of collaborators' changes: a copy then.
  const partageActif = useRef(false);
  const copierMaintenant = useRef(copiesAuto.copierMaintenant);
  copierMaintenant.current = copiesAuto.copierMaintenant;
  useEffect(() => {
    const partage = services.partage;
    if (!partage) return;
    partageActif.current = partage.etat.actif;
    return partage.abonner((e) => {
      if (partageActif.current && !e.actif) void copierMaintenant.current();
      partageActif.current = e.actif;
    });
  }, [services]);

  return { copiesAuto, dossierCopies };
}
