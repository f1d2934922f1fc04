export function median(values: number[]): number {
  const s = [...values].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

// One figure per line, "label: value", easy to grep and compare between runs.
export function figure(label: string, value: string | number) {
  console.log(`${label}: ${typeof value === 'number' ? value.toFixed(1) : value}`);
}
