// The program's version, from the project version of CMakeLists.txt (vite.config.ts).
declare const __VORELA_VERSION__: string;
