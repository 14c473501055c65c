// The web page's figures, each the median of several runs in real time: sizes, and in headless
// Chromium (software compositing) the cold first frame and a timeline hour at speed max; and the
// CPU a paced run at scale 2 takes, in Chromium (headless) and Firefox (on Xvfb, where it has
// WebGL), for each way of drawing (WebGL2, on the browser's software GL, and 2D). The CPU is the
// system's own count (/proc): of the page's main thread (the main thread of the busiest of the
// browser's page processes) and of all the browser's processes. Chromium's task durations on
// that thread (its Performance.getMetrics) are given beside them: they leave out what the thread
// does outside tasks, and so come out lower.
//
//   node bench/web_figures.mjs build-web/web [RUNS]    (tools/web-figures builds the page first)
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { launchBrowser } from '../tests/web/browsers.mjs';
import { serve } from '../tests/web/serve.mjs';

const folder = process.argv[2] || 'build-web/web';
const runs = Number(process.argv[3] || 5);
const PACED_SECONDS = Number(process.env.PACED_SECONDS || 20);
// The paced run: the same frames each time (the clock given), so that the drawings compare.
const PACED_QUERY = 'scale=2&clock=12:00:00.50&message=@3+velumo';
const DRAWINGS = [['2d', ''], ['webgl2', '&drawing=webgl2']];
const BROWSERS = ['chromium', 'firefox'];
const PROGRAMS = {
  chromium: process.env.CHROMIUM || 'chromium', firefox: process.env.FIREFOX || 'firefox-esr',
};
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

// The fields of /proc/PID/stat (or of a thread's, /proc/PID/task/TID/stat) after its name.
function statFields(path) {
  const stat = readFileSync(path, 'utf8');
  return stat.slice(stat.lastIndexOf(')') + 2).split(' ');
}
const cpuSecondsOf = (fields) => (Number(fields[11]) + Number(fields[12])) / CLOCK_TICKS;

// The processes of the browser started as `rootPid`: its own and all their descendants', each with
// its CPU seconds, its main thread's (the thread whose id is the process's), and whether it is one
// that runs pages (Chromium's renderers, Firefox's web content processes).
function browserProcesses(rootPid) {
  const children = new Map();
  const processes = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const fields = statFields(`/proc/${entry}/stat`);
      const parent = Number(fields[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
      // Chromium writes its processes' command lines over as one string with blanks.
      const commandLine = readFileSync(`/proc/${entry}/cmdline`, 'utf8').replaceAll('\0', ' ');
      processes.set(Number(entry), {
        cpu: cpuSecondsOf(fields),
        mainThread: cpuSecondsOf(statFields(`/proc/${entry}/task/${entry}/stat`)),
        runsPages: / --type=renderer /.test(commandLine) || / -contentproc .* tab $/.test(commandLine),
      });
    } catch {
      // gone meanwhile
    }
  }
  const tree = new Map();
  const stack = [rootPid];
  while (stack.length) {
    const pid = stack.pop();
    if (processes.has(pid)) tree.set(pid, processes.get(pid));
    stack.push(...(children.get(pid) || []));
  }
  return tree;
}

// Percentages of one core between two readings of browserProcesses over `seconds`: of all the
// processes, and of the main thread of the page process that took the most (the page's: the
// others show about:blank or nothing).
function cpuBetween(before, after, seconds) {
  let all = 0;
  let mainThread = 0;
  for (const [pid, now] of after) {
    const then = before.get(pid) || { cpu: 0, mainThread: 0 };
    all += now.cpu - then.cpu;
    if (now.runsPages) mainThread = Math.max(mainThread, now.mainThread - then.mainThread);
  }
  return { all: (100 * all) / seconds, mainThread: (100 * mainThread) / seconds };
}

async function withPage(name, body, options = {}) {
  const settings = { chromium: PROGRAMS.chromium, firefox: PROGRAMS.firefox };
  const browser = await launchBrowser(name, settings, {
    chromiumFlags: ['--window-size=1600,1000'], ...options,
  });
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
  // Of each browser and drawing: lists of the runs' figures.
  const paced = {};
  for (const name of BROWSERS) {
    for (const [kind] of DRAWINGS) paced[`${name} ${kind}`] = { mainThread: [], all: [], tasks: [] };
  }
  const renderers = {};
  for (let run = 0; run < runs; ++run) {
    // A fresh browser with an empty cache each time: a cold load.
    firstFrames.push(await withPage('chromium', async (page) => {
      await page.load(`${base}/?clock=12:00:00.50`);
      return until(page, 'velumoPage.firstFrameMs', 10000);
    }));
    hours.push(await withPage('chromium', async (page) => {
      await page.load(`${base}/?speed=max&duration=3600&clock=12:00:00.50`);
      const first = await until(page, 'velumoPage.firstFrameMs', 10000);
      const ended = await until(page, 'velumoPage.endedMs', 600000);
      return (ended - first) / 1000;
    }));
    for (const name of BROWSERS) {
      for (const [kind, query] of DRAWINGS) {
        const figures = paced[`${name} ${kind}`];
        await withPage(name, async (page, browser) => {
          if (name === 'chromium') await page.send('Performance.enable');
          await page.load(`${base}/?${PACED_QUERY}${query}`);
          await sleep(3000); // past the start
          const drawn = await page.evaluate('velumoPage.drawing');
          if (drawn !== kind) throw new Error(`${name} draws with ${drawn}, not ${kind}`);
          if (kind === 'webgl2') renderers[name] = await page.evaluate('velumoPage.renderer');
          const taskSeconds = async () => (name !== 'chromium' ? 0
            : (await page.send('Performance.getMetrics')).metrics
              .find((m) => m.name === 'TaskDuration').value);
          const tasksBefore = await taskSeconds();
          const before = browserProcesses(browser.child.pid);
          const start = Date.now();
          await sleep(PACED_SECONDS * 1000);
          const elapsed = (Date.now() - start) / 1000;
          const cpu = cpuBetween(before, browserProcesses(browser.child.pid), elapsed);
          figures.mainThread.push(cpu.mainThread);
          figures.all.push(cpu.all);
          figures.tasks.push((100 * (await taskSeconds() - tasksBefore)) / elapsed);
        }, { webgl: name === 'firefox' });
      }
    }
  }
  server.close();
  console.log(`Medians of ${runs} runs:`);
  console.log(`  cold first frame:               ${median(firstFrames).toFixed(0)} ms after navigation`);
  console.log(`  one timeline hour at max:       ${median(hours).toFixed(1)} s`);
  console.log(`  paced at scale 2 (${PACED_QUERY}), % of one core by /proc: the page's main ` +
              'thread, all the browser\'s processes; Chromium\'s task durations on that thread:');
  for (const name of BROWSERS) {
    for (const [kind] of DRAWINGS) {
      const figures = paced[`${name} ${kind}`];
      console.log(`    ${name.padEnd(8)} ${kind.padEnd(7)} main thread ` +
                  `${median(figures.mainThread).toFixed(1)} ` +
                  `(runs ${figures.mainThread.map((v) => v.toFixed(1)).join(' ')}), ` +
                  `all processes ${median(figures.all).toFixed(1)}` +
                  (name === 'chromium' ? `, task durations ${median(figures.tasks).toFixed(1)}` : ''));
    }
  }
  for (const name of BROWSERS) console.log(`  (${name}: WebGL2 on ${renderers[name]})`);
}

await main();
