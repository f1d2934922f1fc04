// A monochrome icon of the icons folder beside a label.
export function Icone({ nom, taille = 18, inverse = false }: { nom: string; taille?: number; inverse?: boolean }) {
  return (
    <img
      class={'vorela-icone' + (inverse ? ' inverse' : '')}
      src={`/icones/${nom}.svg`}
      width={taille}
      height={taille}
      alt=""
      aria-hidden="true"
      draggable={false}
    />
  );
}
