// pdfmake's QR encoder, cut (absent.js).
import { qr } from './absent.js';

export default qr;
