// The speed and memory goals, each with the figure measured on landed main
// before the work on them and the line of this run that measures it now.
// Figures this bench does not measure yet say so.
const objectifs = [
  [
    '500-row landscape list, first PDF of a session',
    '3874 ms',
    '<= 1000 ms',
    'documents: "first document of a session"',
  ],
  ['500-row landscape list, later PDFs (median)', '1356 ms', '<= 400 ms', 'documents: "later document"'],
  [
    '1,201-row list PDF, with progress, page never stalls > 50 ms',
    '5.7 s, no progress',
    '<= 2 s',
    'documents: "list of 1201 rows", "page\'s longest task during a 1201-row document"',
  ],
  [
    "the page's longest task while a document is made",
    'the whole layout on the page',
    '<= 50 ms',
    'documents: "page\'s longest task during a 500-row document"',
  ],
  ['backup export, 10,000 records', '8.7 s', '<= 2.5 s', 'backup: "10000 records: export ms"'],
  ['backup restore, 10,000 records', '4.6 s', '<= 2.5 s', 'backup: "10000 records: restore ms"'],
  [
    'backup export / restore, 50,000 records, renderer peak',
    '33 s / 22.5 s, 739 MB',
    '<= 12 s / <= 12 s, <= 500 MB',
    'backup: "50000 records"',
  ],
  [
    'automatic copy restore, 10,000 records, longest task',
    'one task parses the whole copy',
    '<= 5 s, no task > 50 ms',
    'copies: "restore ms", "longest task during the restore"',
  ],
  [
    'CSV import, 10,000 rows, vs bare batched writes; longest pause',
    '588 rows/s = 0.65; 306 ms',
    '>= 0.9 and >= 1000 rows/s; <= 50 ms',
    'csv: "import speed / reference", "longest pause"',
  ],
  [
    'window mode, process start to app root',
    '2664 ms',
    '<= 1000 ms',
    'start-up: "window mode, process start to app root"',
  ],
  ['browser mode, process start to app root', '1181 ms', '<= 700 ms', 'start-up: "browser mode"'],
  ['start-up chunk, compressed', '92544 bytes (104539 on main today)', '<= 60000 bytes', 'documents: "start-up chunk"'],
  [
    'search keystroke to painted list, 10,000 records, worst',
    '479 ms',
    '<= 100 ms',
    'workspace: "search keystroke ... worst"',
  ],
  ['sort click, French collation, 10,000 records, median', '145 ms', '<= 60 ms', 'workspace: "sort click ... median"'],
  [
    'wheel scrolling (real wheel input), 1,300 sales at 1280 px, p99',
    '167 ms',
    '<= 2 x static-table reference',
    'workspace: "wheel scrolling p99 / static reference" (wide 1280 x 800)',
  ],
  [
    'PBKDF2 600,000 through the deriverEmpreinte worker / WebCrypto',
    '3.3',
    '<= 2.0',
    'sharing: "pbkdf2 ratio worker path / webcrypto"',
  ],
  [
    'sharing cycle after a change, interface-thread stall',
    '134 ms',
    '<= 50 ms',
    'sharing: "cycle with a change, longest interface-thread stall"',
  ],
  [
    'GET /api/wifi/info vs nginx, connections from several loopback addresses',
    '0.87 (0.72), wrk from one address',
    '>= 0.9',
    'wifi: "ratio to nginx, connections from 8 addresses"',
  ],
  ['verifierJournal, 10,000 entries, vs bare read', '1.17', '<= 1.1', 'store: "verifierJournal" and its reference'],
  [
    'window-mode PSS of the process tree, first screen',
    '293-300 MB',
    '<= 200 MB',
    'start-up: "PSS of the process tree"',
  ],
  ['window-mode PSS after loading the examples', '375 MB', '<= 250 MB', 'not measured by this bench yet'],
];
for (const [quoi, avant, but, ou] of objectifs)
  console.log(`goal: ${quoi}: landed main ${avant}; goal ${but}; ${ou.startsWith('not measured') ? ou : 'see ' + ou}`);
