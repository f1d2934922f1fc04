// Files imported with "?hex": their bytes as hexadecimal text (tools/polices/hex.ts).
declare module '*?hex' {
  const hex: string;
  export default hex;
}
