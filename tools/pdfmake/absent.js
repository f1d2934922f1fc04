// Stands in for the SVG pictures of pdfmake (svg-to-pdfkit and the XML
// reader that measures them), which the documents never use: reaching it is
// a fault, reported as such.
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
