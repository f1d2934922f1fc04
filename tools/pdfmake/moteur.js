// pdfmake as the documents use it, built from its sources by the interface's
// build (allegement.ts says what is left out): its core with the output the
// page needs, the bytes of the file. The fonts are given as bytes or base64
// through addVirtualFileSystem, as with pdfmake's own browser entry.
import MoteurBase from 'pdfmake/src/base.js';
import OutputDocument from 'pdfmake/src/OutputDocument.js';

class Moteur extends MoteurBase {
  constructor() {
    super();
    this.fonts = {};
    // Documents never read local files: pictures and fonts are given as data.
    this.localAccessPolicy = () => false;
  }

  addVirtualFileSystem(vfs) {
    for (const [nom, contenu] of Object.entries(vfs)) {
      if (typeof contenu === 'string') this.sharedVirtualfs.writeFileSync(nom, contenu, 'base64');
      else this.sharedVirtualfs.writeFileSync(nom, contenu);
    }
  }

  _transformToDocument(document) {
    return new OutputDocument(document);
  }
}

export default new Moteur();
