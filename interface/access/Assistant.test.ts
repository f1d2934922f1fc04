import { describe, expect, it } from 'vitest';
import { dansFenetreProgramme } from './Assistant';

describe('dansFenetreProgramme', () => {
  it.each([
    ['vorela:', 'app', true],
    ['https:', 'app.vorela', true],
    ['http:', '127.0.0.1:47819', false],
    ['http:', '192.168.1.10:8080', false],
    ['https:', 'app.vorela.exemple.com', false],
  ])('%s//%s → %s', (protocol, host, attendu) => {
    expect(dansFenetreProgramme({ protocol, host })).toBe(attendu);
  });
});
