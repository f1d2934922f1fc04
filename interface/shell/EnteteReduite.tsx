// The header of the access faces: only the logo and the application name.
export function EnteteReduite() {
  return (
    <header class="vorela-entete vorela-entete-reduite">
      <div class="vorela-entete-gauche">
        <img class="vorela-icone-app" src="/medias/logos/favicon.svg" alt="" aria-hidden="true" />
        <span class="vorela-logo-marque bureau-seulement">
          <img src="/medias/logos/logo-kadenzo-hdr.svg" alt="" aria-hidden="true" />
        </span>
        <span class="vorela-titre-produit">VORELA Kadenzo</span>
      </div>
    </header>
  );
}
