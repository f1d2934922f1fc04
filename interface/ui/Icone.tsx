// A monochrome icon of the icons folder, drawn beside a label. `inverse`
// draws it for a dark background (the dark theme inverts every icon too).
export function Icone({
  nom,
  taille = 18,
  inverse = false,
  classe = '',
}: {
  nom: string;
  taille?: number;
  inverse?: boolean;
  classe?: string;
}) {
  return (
    <img
      class={['vorela-icone', inverse ? 'inverse' : '', classe].filter(Boolean).join(' ')}
      src={`/icones/${nom}.svg`}
      width={taille}
      height={taille}
      alt=""
      aria-hidden="true"
      draggable={false}
    />
  );
}
