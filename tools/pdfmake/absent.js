// Stands in for the parts of pdfmake the documents never use: SVG pictures
// (svg-to-pdfkit and the XML reader that measures them) and QR codes (the
// program draws its own). Reaching one is a fault, reported as such.
function absent(quoi) {
  return () => {
    throw new Error(`Moteur PDF : ${quoi} n'est pas pris en charge dans ce programme.`);
  };
}

export default absent('le dessin SVG');

export class XmlDocument {
  constructor() {
    absent('le dessin SVG')();
  }
}

export const qr = { measure: absent('le code QR') };
