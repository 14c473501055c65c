// An X server without a screen (Xvfb) for a browser that draws with WebGL only on a display: it
// names its display on a descriptor of ours (-displayfd), so that runs side by side do not clash.
import { spawn } from 'node:child_process';

// How long Xvfb may take to start on a loaded machine.
const STARTING_LIMIT_MS = 30000;

export async function startXvfb() {
  const child = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1200x24', '-nolisten', 'tcp'],
                      { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let said = '';
  let stderr = '';
  child.stderr.on('data', (data) => { stderr += data; });
  const display = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`Xvfb did not start: ${stderr}`)),
                             STARTING_LIMIT_MS);
    child.stdio[3].on('data', (data) => {
      said += data;
      if (said.endsWith('\n')) {
        clearTimeout(timer);
        resolve(`:${said.trim()}`);
      }
    });
    child.once('exit', (code) => reject(new Error(`Xvfb ended (${code}): ${stderr}`)));
  });
  const exited = new Promise((resolve) => child.on('exit', resolve));
  return {
    display,
    async stop() {
      child.kill('SIGTERM');
      await exited;
    },
  };
}
