// The web page's figures in headless Chromium (software compositing), each the median of several
// runs in real time: sizes, the cold first frame, a timeline hour at speed max, and the CPU a
// paced run at scale 2 takes, of the tab's main thread and of all the browser's processes, for
// each way of drawing (WebGL2, here on the browser's software GL, and 2D).
//
//   node bench/web_figures.mjs build-web/web [RUNS]    (tools/web-figures builds the page first)
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { Browser } from '../tests/web/browser.mjs';
import { serve } from '../tests/web/serve.mjs';

const folder = process.argv[2] || 'build-web/web';
const runs = Number(process.argv[3] || 5);
const PACED_SECONDS = 20;
// The paced run: the same frames each time (the clock given), so that the drawings compare.
const PACED_QUERY = 'scale=2&clock=12:00:00.50&message=@3+velumo';
const DRAWINGS = [['2d', ''], ['webgl2', '&drawing=webgl2']];
const CLOCK_TICKS = 100; // USER_HZ: /proc's CPU times are in these

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function until(page, expression, timeoutMs) {
  const start = Date.now();
  while (Date.now() - start < timeoutMs) {
    const value = await page.evaluate(expression);
    if (value) return value;
    await sleep(20);
  }
  throw new Error(`timed out waiting for ${expression}`);
}

// CPU seconds of a process and all its descendants, from /proc.
function treeCpuSeconds(rootPid) {
  const children = new Map();
  const cpu = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = Number(fields[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
      cpu.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / CLOCK_TICKS);
    } catch {
      // gone meanwhile
    }
  }
  let total = 0;
  const stack = [rootPid];
  while (stack.length) {
    const pid = stack.pop();
    total += cpu.get(pid) || 0;
    stack.push(...(children.get(pid) || []));
  }
  return total;
}

async function withPage(base, body) {
  const browser = await Browser.launch(process.env.CHROMIUM || 'chromium',
                                       ['--window-size=1600,1000']);
  try {
    const page = await browser.newPage();
    return await body(page, browser);
  } finally {
    await browser.close();
  }
}

async function main() {
  console.log('Files:');
  for (const name of ['velumo.wasm', 'velumo.js', 'velumo-page.js', 'velumo-form.js',
                      'velumo-drawing.js', 'velumo-sw.js', 'index.html']) {
    const bytes = readFileSync(join(folder, name));
    console.log(`  ${name.padEnd(18)} ${(statSync(join(folder, name)).size / 1000).toFixed(1)} kB, ` +
                `gzip -9 ${(gzipSync(bytes, { level: 9 }).length / 1000).toFixed(1)} kB`);
  }
  const server = await serve(folder);
  const base = `http://127.0.0.1:${server.address().port}`;

  const firstFrames = [];
  const hours = [];
  const mainThread = Object.fromEntries(DRAWINGS.map(([kind]) => [kind, []]));
  const allProcesses = Object.fromEntries(DRAWINGS.map(([kind]) => [kind, []]));
  let renderer = '';
  for (let run = 0; run < runs; ++run) {
    // A fresh browser with an empty cache each time: a cold load.
    firstFrames.push(await withPage(base, async (page) => {
      await page.load(`${base}/?clock=12:00:00.50`);
      return until(page, 'velumoPage.firstFrameMs', 10000);
    }));
    hours.push(await withPage(base, async (page) => {
      await page.load(`${base}/?speed=max&duration=3600&clock=12:00:00.50`);
      const first = await until(page, 'velumoPage.firstFrameMs', 10000);
      const ended = await until(page, 'velumoPage.endedMs', 600000);
      return (ended - first) / 1000;
    }));
    for (const [kind, query] of DRAWINGS) {
      await withPage(base, async (page, browser) => {
        await page.send('Performance.enable');
        await page.load(`${base}/?${PACED_QUERY}${query}`);
        await sleep(3000); // past the start
        const drawn = await page.evaluate('velumoPage.drawing');
        if (drawn !== kind) throw new Error(`the page draws with ${drawn}, not ${kind}`);
        if (kind === 'webgl2') renderer = await page.evaluate('velumoPage.renderer');
        const metric = async (name) =>
          (await page.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
        const taskBefore = await metric('TaskDuration');
        const cpuBefore = treeCpuSeconds(browser.child.pid);
        const start = Date.now();
        await sleep(PACED_SECONDS * 1000);
        const elapsed = (Date.now() - start) / 1000;
        mainThread[kind].push((100 * (await metric('TaskDuration') - taskBefore)) / elapsed);
        allProcesses[kind].push((100 * (treeCpuSeconds(browser.child.pid) - cpuBefore)) / elapsed);
      });
    }
  }
  server.close();
  console.log(`Medians of ${runs} runs:`);
  console.log(`  cold first frame:               ${median(firstFrames).toFixed(0)} ms after navigation`);
  console.log(`  one timeline hour at max:       ${median(hours).toFixed(1)} s`);
  console.log(`  paced at scale 2 (${PACED_QUERY}), % of one core:`);
  for (const [kind] of DRAWINGS) {
    console.log(`    ${kind.padEnd(7)} main thread ${median(mainThread[kind]).toFixed(1)}, ` +
                `all processes ${median(allProcesses[kind]).toFixed(1)}`);
  }
  console.log(`  (WebGL2 on ${renderer})`);
}

await main();
