// A monochrome icon of the icones folder, drawn beside a label.
export function Icone({ nom, taille = 18, classe = '' }: { nom: string; taille?: number; classe?: string }) {
  return (
    <img
      class={`vorela-icone ${classe}`}
      src={`/icones/${nom}.svg`}
      width={taille}
      height={taille}
      alt=""
      aria-hidden="true"
      draggable={false}
    />
  );
}
