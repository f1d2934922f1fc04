import { spawn, execFileSync, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { hostBinary } from './fixtures';

// A virtual X display for driving the real window. Each caller gets its own:
// Xvfb picks a free display number and writes it to the given descriptor once
// it accepts connections.
export async function startDisplay(): Promise<{ display: string; stop: () => void }> {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x900x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  const n = await new Promise<string>((ok, fail) => {
    let out = '';
    const timer = setTimeout(() => fail(new Error('Xvfb did not start')), 30_000);
    xvfb.stdio[3]!.on('data', (d) => {
      out += d.toString();
      if (out.includes('\n')) {
        clearTimeout(timer);
        ok(out.trim());
      }
    });
    xvfb.on('exit', (code) => {
      clearTimeout(timer);
      fail(new Error(`Xvfb ended (${code})`));
    });
  });
  return { display: `:${n}`, stop: () => xvfb.kill('SIGTERM') };
}

export interface WindowRun {
  lines: string[]; // what the page said through the test channel, in order
  stderr: string;
  code: number | null;
  firstScriptMs: number; // process start → the probe's first message
}

// Runs the program in window mode with a probe script injected at document
// start. The probe talks back with window.webkit.messageHandlers.essai and
// ends the program by posting "quitter". onLine lets the caller act while the
// window is open (a screenshot, say); its second argument ends the program.
export async function runWindow(
  display: string,
  home: string,
  probe: string,
  onLine: (line: string, end: () => void) => void | Promise<void> = () => {},
  timeoutMs = 60_000,
): Promise<WindowRun> {
  const dir = mkdtempSync(join(tmpdir(), 'vorela-probe-'));
  const probePath = join(dir, 'probe.js');
  writeFileSync(probePath, probe);
  const started = performance.now();
  const child: ChildProcess = spawn(hostBinary, ['--essai-script', probePath], {
    env: { ...process.env, DISPLAY: display, HOME: home, XDG_DATA_HOME: join(home, '.local', 'share') },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const lines: string[] = [];
  let firstScriptMs = -1;
  let stderr = '';
  let pending = '';
  child.stderr!.on('data', (d) => (stderr += d.toString()));
  child.stdout!.on('data', (d) => {
    pending += d.toString();
    let at: number;
    while ((at = pending.indexOf('\n')) >= 0) {
      const line = pending.slice(0, at);
      pending = pending.slice(at + 1);
      if (!line.startsWith('ESSAI: ')) continue;
      if (firstScriptMs < 0) firstScriptMs = performance.now() - started;
      lines.push(line.slice(7));
      void onLine(line.slice(7), () => child.kill('SIGTERM'));
    }
  });
  const code = await new Promise<number | null>((ok) => {
    const timer = setTimeout(() => child.kill('SIGKILL'), timeoutMs);
    child.on('exit', (c) => {
      clearTimeout(timer);
      ok(c);
    });
  });
  return { lines, stderr, code, firstScriptMs };
}

export function screenshot(display: string, path: string) {
  execFileSync('import', ['-window', 'root', path], { env: { ...process.env, DISPLAY: display } });
}

// The web engine's own processes (web, network) may outlive the program by a
// moment; they carry the program's environment. Waits until none with this
// HOME is left, so that a test may change the data folder they write.
export async function processusTermines(home: string, delaiMs = 20_000) {
  const marque = `HOME=${home}\0`;
  const fin = Date.now() + delaiMs;
  for (;;) {
    const restants = readdirSync('/proc').filter((pid) => {
      if (!/^\d+$/.test(pid)) return false;
      try {
        return readFileSync(`/proc/${pid}/environ`, 'latin1').includes(marque);
      } catch {
        return false;
      }
    });
    if (restants.length === 0) return;
    if (Date.now() > fin) throw new Error(`processes still running for ${home}: ${restants.join(' ')}`);
    await new Promise((ok) => setTimeout(ok, 100));
  }
}
