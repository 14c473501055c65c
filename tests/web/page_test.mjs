// The web page in headless Chromium, served from 127.0.0.1 as a static host serves it, against the
// native program: the same options, clock readings and keys give the same frame and the same state
// dump, bit for bit. Also the page's own behaviour: keys through the DevTools Protocol, usage
// errors on the page, the bell.
//
//   node page_test.mjs --velumo=BUILD/velumo --page=BUILD-WEB/web [--chromium=C] [--firefox=F] TEST
//
// TEST is one of the names `node page_test.mjs --list` gives; it exits 0 when the test passed.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';

import { launchBrowser } from './browsers.mjs';
import { serve } from './serve.mjs';

const WIDTH = 640;
const HEIGHT = 400;

// The program has started (or refused its options): its time runs from here.
const STARTED = 'window.velumoPage !== undefined && velumoPage.state !== "starting"';

// Each case runs natively and in the page with the same options; `input` is standard input.
// `drawing` is the page's way of drawing (2d, the default, or webgl2), and `drawn` the one it must
// end up with; `flags` are the browser's. With `shown`, the page's picture is at scale 1 and what
// the browser shows there (composited) must equal --screenshot too, beside the canvas's pixels.
const SAME_AS_NATIVE = {
  preset0: { options: { duration: '20', clock: '12:00:00.50' }, message: '@0' },
  preset1: { options: { duration: '20', clock: '12:00:00.50' }, message: '@1 velumo' },
  preset2: { options: { duration: '20', clock: '12:00:00.50' }, message: '@2' },
  preset3: { options: { duration: '20', clock: '12:00:00.50' }, message: '@3 hello', shown: true },
  preset4: { options: { duration: '20', clock: '12:00:00.50' }, message: '@4 star' },
  preset5: { options: { duration: '20', clock: '12:00:00.50' }, message: '@5' },
  preset6: { options: { duration: '20', clock: '12:00:00.50' }, message: '@6 six' },
  preset7: { options: { duration: '20', clock: '12:00:00.50' }, message: '@7' },
  preset8: { options: { duration: '20', clock: '12:00:00.50' }, message: '@8 eight' },
  preset9: { options: { duration: '20', clock: '12:00:00.50' }, message: '@9' },
  noPresetAnHourAtSpeed10: { options: { duration: '3600', speed: '10', clock: '23:59:59.99' } },
  anHourAtMax: {
    options: { duration: '3600', speed: 'max', clock: '12:00:00.50' }, message: '@2 hello',
  },
  twoClockReadingsWithKeys: {
    options: { clock: '12:00:00.50,07:30:15.25', speed: '2' }, input: ' q',
  },
  // A run-time error: the report, and the prompt for a key, which the page waits at as a console
  // does (the native run without a screen has no key to wait for) until the test presses one.
  twentyRowsErrorReport: {
    options: { rows: '20', duration: '30', clock: '00:00:00.00' }, message: '@0', keyAtPrompt: true,
  },
  eightColoursErrorReport: {
    options: { colours: '8', duration: '20', clock: '12:00:00.50' }, keyAtPrompt: true,
  },
  doubleByteMessage: {
    options: { duration: '20', clock: '12:00:00.50' }, message: 'こんにちは、世界 ｶﾀｶﾅ',
  },
  scrollingMessage125Bytes: {
    options: { duration: '25', clock: '12:00:00.50' },
    message: 'The quick brown fox jumps over the lazy dog. '.repeat(3).slice(0, 125),
  },
  // A message of 100 kB (an address of 300 kB), cut to what the machine holds as on the command line.
  aMessageOf100kB: {
    options: { duration: '5', clock: '12:00:00.50' }, message: 'あ'.repeat(34000),
  },
  // WebGL2 on the browser's own software GL, through the scatter, the message and the blink.
  preset3WithWebgl2: {
    options: { duration: '20', clock: '12:00:00.50' }, message: '@3 hello', drawing: 'webgl2',
    shown: true,
  },
  // A browser without WebGL2 draws in 2D when asked for WebGL2.
  webgl2Missing: {
    options: { duration: '20', clock: '12:00:00.50' }, message: '@6 six', drawing: 'webgl2',
    drawn: '2d', flags: ['--disable-3d-apis'], shown: true,
  },
};

function parseArguments() {
  const settings = { test: null };
  for (const argument of process.argv.slice(2)) {
    const match = /^--([a-z]+)=(.*)$/.exec(argument);
    if (match) {
      settings[match[1]] = match[2];
    } else if (argument === '--list') {
      settings.list = true;
    } else {
      settings.test = argument;
    }
  }
  return settings;
}

// ---- PNG (8-bit RGB or RGBA, not interlaced: what the program writes) to RGBA bytes.
function decodePng(file) {
  const bytes = readFileSync(file);
  let at = 8;
  let width = 0;
  let height = 0;
  let colourType = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('an unexpected PNG');
      colourType = body[9];
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const channels = colourType === 6 ? 4 : 3;
  if (colourType !== 2 && colourType !== 6) throw new Error('an unexpected PNG colour type');
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? line[i - channels] : 0;
      const up = previous[i];
      const upLeft = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = left;
      if (filter === 2) add = up;
      if (filter === 3) add = (left + up) >> 1;
      if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left);
        const pb = Math.abs(p - up);
        const pc = Math.abs(p - upLeft);
        add = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      line[i] = (line[i] + add) & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      const to = (y * width + x) * 4;
      pixels[to] = line[x * channels];
      pixels[to + 1] = line[x * channels + 1];
      pixels[to + 2] = line[x * channels + 2];
      pixels[to + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    previous = line;
  }
  return { width, height, pixels };
}

// In a browser without virtual time a paced run would take its whole length: there the run is at
// speed max, which ends in the same state with the same frame (the native run is not paced).
function queryOf(testCase, page) {
  const query = new URLSearchParams();
  for (const [name, value] of Object.entries(testCase.options || {})) query.set(name, value);
  if (!page.hasVirtualTime) query.set('speed', 'max');
  if (testCase.message !== undefined) query.set('message', testCase.message);
  if (testCase.input !== undefined) query.set('input', testCase.input);
  if (testCase.drawing !== undefined) query.set('drawing', testCase.drawing);
  if (testCase.shown) query.set('scale', '1');
  return query.toString();
}

function runNative(velumo, testCase, folder) {
  const screenshot = join(folder, 'native.png');
  const dump = join(folder, 'native-dump.txt');
  const args = ['--display=none', `--screenshot=${screenshot}`, `--dump-state=${dump}`];
  for (const [name, value] of Object.entries(testCase.options || {})) {
    // The native run is not paced: the timeline, and so the result, is the same at any speed.
    if (name !== 'speed') args.push(`--${name}=${value}`);
  }
  if (testCase.message !== undefined) args.push('--', testCase.message);
  let stdin = 'ignore';
  if (testCase.input !== undefined) {
    const inputFile = join(folder, 'input');
    writeFileSync(inputFile, testCase.input, 'utf8');
    stdin = readFileSync(inputFile);
  }
  // Standard output is not redirected in the page, which is the console: here it is /dev/null,
  // which is no file either. Standard input is a file, as `input` is in the page.
  const run = spawnSync(velumo, args, {
    input: stdin === 'ignore' ? undefined : stdin,
    stdio: [stdin === 'ignore' ? 'ignore' : 'pipe', 'ignore', 'pipe'],
    timeout: 120000,
  });
  if (run.status !== 0) throw new Error(`native run failed (${run.status}): ${run.stderr}`);
  return {
    frame: decodePng(screenshot), dump: readFileSync(dump, 'utf8'), stderr: run.stderr.toString(),
  };
}

async function pageState(page) {
  return page.evaluate('({state: velumoPage.state, line: velumoPage.usageLine, ' +
                       'bells: velumoPage.bells, status: document.getElementById("status").textContent})');
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// How long a run at speed max may take in real time, and how often it is asked whether it has
// ended, in a browser without virtual time.
const REAL_TIME_LIMIT_MS = 120000;
const REAL_TIME_POLL_MS = 50;

// Until `expression` holds in the page, in real time, within REAL_TIME_LIMIT_MS.
async function waitUntil(page, expression) {
  const giveUpAt = Date.now() + REAL_TIME_LIMIT_MS;
  while (!(await page.evaluate(expression)) && Date.now() < giveUpAt) {
    await sleep(REAL_TIME_POLL_MS);
  }
}

// Lets virtual time pass until the run has ended (or `rounds` budgets have passed); without
// virtual time, waits for its end.
async function runToEnd(page, url, budgetMs, rounds = 4) {
  if (!page.hasVirtualTime) {
    await page.load(url);
    await waitUntil(page, 'velumoPage.state === "ended" || velumoPage.state === "usage-error"');
    return (await pageState(page)).state;
  }
  await page.loadWithVirtualTime(url, budgetMs, STARTED);
  for (let round = 1; round < rounds; ++round) {
    const { state } = await pageState(page);
    if (state === 'ended' || state === 'usage-error') return state;
    await page.passVirtualTime(budgetMs);
  }
  return (await pageState(page)).state;
}

async function canvasPixels(page) {
  return Buffer.from(await page.evaluate('velumoPage.canvasRGBA()'), 'base64');
}

// How many of the canvas's pixels are not black: far fewer right after a fresh cycle starts.
async function litPixels(page) {
  const pixels = await canvasPixels(page);
  let lit = 0;
  for (let i = 0; i < pixels.length; i += 4) if (pixels[i] | pixels[i + 1] | pixels[i + 2]) ++lit;
  return lit;
}

function compareFrames(expected, actual) {
  let differing = 0;
  let first = null;
  for (let i = 0; i < WIDTH * HEIGHT; ++i) {
    const a = i * 4;
    if (expected.readUInt32BE(a) !== actual.readUInt32BE(a)) {
      if (first === null) first = `(${i % WIDTH}, ${Math.floor(i / WIDTH)})`;
      ++differing;
    }
  }
  return { differing, first };
}

const failures = [];
function check(condition, what) {
  if (!condition) failures.push(what);
}

// What the browser shows of the canvas, composited, equals --screenshot: each frame pixel a
// square of the same whole number n of device pixels, all of the frame pixel's colour. Gives n
// (0 where the picture is not of whole frame pixels).
async function checkShown(context, page, native, when) {
  // What the browser shows lags the page by a rendering or two (which with virtual time come in
  // real time): the last change of the page's layout, such as its status line, is shown after them.
  await page.evaluate(
    'new Promise((shown) => requestAnimationFrame(() => requestAnimationFrame(shown)))');
  const where = await page.evaluate(
    '(() => { const r = document.getElementById("screen").getBoundingClientRect(); ' +
    'return { x: r.x, y: r.y, width: r.width, height: r.height, ratio: devicePixelRatio }; })()');
  const shotFile = join(context.folder, 'shown.png');
  writeFileSync(shotFile, await page.screenshot());
  const shot = decodePng(shotFile);
  const left = Math.round(where.x * where.ratio);
  const top = Math.round(where.y * where.ratio);
  const width = Math.round(where.width * where.ratio);
  const height = Math.round(where.height * where.ratio);
  const n = width / WIDTH;
  const whole = Number.isInteger(n) && n >= 1 && height === n * HEIGHT;
  check(whole, `${when}the picture is of whole frame pixels: ${width}x${height} device pixels`);
  const inside = left >= 0 && top >= 0 && left + width <= shot.width && top + height <= shot.height;
  check(inside, `${when}the picture (${width}x${height} at ${left}, ${top}) is inside the ` +
                `${shot.width}x${shot.height} the browser shows`);
  if (!whole || !inside) return 0;
  let differing = 0;
  let first = null;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const expected = native.frame.pixels.readUInt32BE(
        (Math.floor(y / n) * WIDTH + Math.floor(x / n)) * 4);
      if (shot.pixels.readUInt32BE(((top + y) * shot.width + left + x) * 4) !== expected) {
        if (first === null) first = `(${x}, ${y})`;
        ++differing;
      }
    }
  }
  check(differing === 0, `${when}what the browser shows equals --screenshot at ${n} device pixels ` +
                         `a frame pixel (${differing} device pixels differ, first at ${first})`);
  return n;
}

async function sameAsNative(context, name) {
  const testCase = SAME_AS_NATIVE[name];
  const native = runNative(context.velumo, testCase, context.folder);
  const page = await context.browser.newPage();
  const duration = Number(testCase.options.duration || 30);
  // At max the page waits for nothing, and virtual time stands still while it runs.
  const speed = testCase.options.speed === 'max' ? Infinity : Number(testCase.options.speed || 1);
  const budget = (duration * 1000) / speed + 2000;
  let state = await runToEnd(page, `${context.base}/?${queryOf(testCase, page)}`, budget,
                             testCase.keyAtPrompt ? 1 : 4);
  if (testCase.keyAtPrompt) {
    check(/\(ERR=5\)/.test(native.stderr), `the native run ended by run-time error 5: ${native.stderr}`);
    check(state === 'running', `the page waits at the prompt (state ${state})`);
    await page.key('Enter', 'Enter', '\r');
    await page.passVirtualTime(1000);
    state = (await pageState(page)).state;
  }
  check(state === 'ended', `the page's run has ended (state ${state})`);
  const drawn = await page.evaluate('velumoPage.drawing');
  const expected = testCase.drawn || testCase.drawing || '2d';
  check(drawn === expected, `the page draws with ${expected} (it draws with ${drawn})`);
  const dump = await page.evaluate('velumoPage.dump');
  check(dump === native.dump, 'the page\'s state dump equals --dump-state');
  if (dump !== native.dump) writeFileSync(join(context.folder, 'page-dump.txt'), dump);
  // First what is shown: reading the canvas back draws it again.
  if (testCase.shown) await checkShown(context, page, native, '');
  const { differing, first } = compareFrames(native.frame.pixels, await canvasPixels(page));
  check(differing === 0, `the canvas equals --screenshot (${differing} pixels differ, first at ${first})`);
  check(page.consoleErrors.length === 0, `no error on the console: ${page.consoleErrors.join('; ')}`);
  await page.close();
}

// What reads the canvas outside the page's own frames (toDataURL here; toBlob and the browser's
// "save image" alike) gets the frame's pixels, whichever way the page draws.
async function theCanvasReadsBackAsTheFrame(context) {
  const testCase = SAME_AS_NATIVE.preset3;
  const native = runNative(context.velumo, testCase, context.folder);
  for (const drawing of ['2d', 'webgl2']) {
    const page = await context.browser.newPage();
    const state = await runToEnd(page, `${context.base}/?${queryOf({ ...testCase, drawing }, page)}`,
                                 22000);
    check(state === 'ended', `with ${drawing}, the run has ended (state ${state})`);
    check(await page.evaluate('velumoPage.drawing') === drawing, `drawn with ${drawing}`);
    // Real time passes in between, in which a browser may show the canvas (and clear it).
    await sleep(200);
    const url = await page.evaluate('document.getElementById("screen").toDataURL("image/png")');
    const file = join(context.folder, `read-back-${drawing}.png`);
    writeFileSync(file, Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
    const { differing, first } = compareFrames(native.frame.pixels, decodePng(file).pixels);
    check(differing === 0, `with ${drawing}, toDataURL gives --screenshot ` +
                           `(${differing} pixels differ, first at ${first})`);
    await page.close();
  }
}

// Viewports of phones upright and turned, a laptop at 125% and a 4K screen: the whole picture is
// shown, each frame pixel the most whole device pixels that fit, and what is shown is the frame.
// The page is loaded in the first and follows the others as a page follows a rotation or a
// resized window. Where not even one device pixel fits a frame pixel, the picture is reduced to
// the width there is.
const VIEWPORTS = [
  { width: 375, height: 667, ratio: 2 }, { width: 667, height: 375, ratio: 2 },
  { width: 1536, height: 864, ratio: 1.25 }, { width: 3840, height: 2160, ratio: 1 },
];
async function theFrameFitsInDevicePixels(context) {
  const testCase = { ...SAME_AS_NATIVE.preset3, shown: false };
  const native = runNative(context.velumo, testCase, context.folder);
  const page = await context.browser.newPage();
  const fitted = (viewport) =>
    `velumoPage.fittedFor === "${viewport.width}x${viewport.height}@${viewport.ratio}"`;
  for (const [index, viewport] of VIEWPORTS.entries()) {
    const when = `at ${viewport.width}x${viewport.height}, ratio ${viewport.ratio}: `;
    await page.setViewport(viewport.width, viewport.height, viewport.ratio);
    if (index === 0) {
      const state = await runToEnd(page, `${context.base}/?${queryOf(testCase, page)}`, 22000);
      check(state === 'ended', `the run has ended (state ${state})`);
    } else {
      // A resized viewport reaches the page with the browser's next rendering, in real time.
      await waitUntil(page, fitted(viewport));
    }
    check(await page.evaluate(fitted(viewport)), `${when}the page has fitted its picture`);
    const n = await checkShown(context, page, native, when);
    const room = await page.evaluate(
      '(() => { const r = document.getElementById("stage").getBoundingClientRect(); ' +
      'return [r.width * devicePixelRatio, r.height * devicePixelRatio]; })()');
    check(n === 0 || (n + 1) * WIDTH > room[0] + 0.01 || (n + 1) * HEIGHT > room[1] + 0.01,
          `${when}${n + 1} device pixels a frame pixel do not fit ${room[0]}x${room[1]}`);
  }
  await page.setViewport(375, 667, 1);
  await waitUntil(page, fitted({ width: 375, height: 667, ratio: 1 }));
  const [width, left, smooth] = await page.evaluate(
    '(() => { const c = document.getElementById("screen"); const r = c.getBoundingClientRect(); ' +
    'return [r.width, r.left, getComputedStyle(c).imageRendering === "auto"]; })()');
  check(width === 375 && left === 0 && smooth,
        `too small for whole pixels, the picture is reduced smoothly to the width: ${width} wide ` +
        `at ${left}, ${smooth ? 'smooth' : 'not smooth'}`);
  check(page.consoleErrors.length === 0, `no error on the console: ${page.consoleErrors.join('; ')}`);
  await page.close();
}

// The Screenshot button saves a PNG of the frame with the pixels --screenshot writes, whichever
// way the page draws (a WebGL2 canvas keeps its pixels only until they are shown).
async function theScreenshotButtonSavesTheFrame(context) {
  const testCase = SAME_AS_NATIVE.preset3;
  const native = runNative(context.velumo, testCase, context.folder);
  for (const drawing of ['2d', 'webgl2']) {
    await screenshotButton(context, { ...testCase, drawing }, native);
  }
}

async function screenshotButton(context, testCase, native) {
  const downloads = join(context.folder, `downloads-${testCase.drawing}`);
  await context.browser.send('Browser.setDownloadBehavior', {
    behavior: 'allow', downloadPath: downloads, eventsEnabled: true,
  });
  const page = await context.browser.newPage();
  const state = await runToEnd(page, `${context.base}/?${queryOf(testCase, page)}`, 22000);
  check(await page.evaluate('velumoPage.drawing') === testCase.drawing,
        `drawn with ${testCase.drawing}`);
  check(state === 'ended', `the run has ended (state ${state})`);
  const done = context.browser.waitFor('Browser.downloadProgress', undefined,
                                       (progress) => progress.state === 'completed');
  // The PNG is encoded away from the page's thread, in time that must pass.
  await page.send('Emulation.setVirtualTimePolicy', { policy: 'advance' });
  await page.evaluate('document.getElementById("screenshot").click()');
  const { filePath } = await done;
  check(/\/velumo-[-0-9TZ]+\.png$/.test(filePath), `the file is named velumo-TIME.png: ${filePath}`);
  const saved = decodePng(filePath);
  check(saved.width === WIDTH && saved.height === HEIGHT, `the file is ${saved.width}x${saved.height}`);
  const { differing, first } = compareFrames(native.frame.pixels, saved.pixels);
  check(differing === 0, `with ${testCase.drawing}, the file equals --screenshot ` +
                         `(${differing} pixels differ, first at ${first})`);
  await page.close();
}

// A WebGL2 page whose context the browser loses (as when the GPU is reset) draws again when it is
// restored: lost in the middle of the run, and again after its end.
async function webgl2LosesItsContext(context) {
  const testCase = { ...SAME_AS_NATIVE.preset3WithWebgl2 };
  const native = runNative(context.velumo, testCase, context.folder);
  const page = await context.browser.newPage();
  await page.loadWithVirtualTime(`${context.base}/?${queryOf(testCase, page)}`, 8000, STARTED);
  check(await page.evaluate('velumoPage.drawing') === 'webgl2', 'the page draws with WebGL2');
  // A lost context has no extensions, so the one that loses and restores it is kept.
  await page.evaluate('window.loser = document.getElementById("screen").getContext("webgl2")' +
                      '.getExtension("WEBGL_lose_context")');
  const lose = 'window.loser';
  await page.evaluate(`${lose}.loseContext()`);
  await page.passVirtualTime(500);
  await page.evaluate(`${lose}.restoreContext()`);
  await page.passVirtualTime(14000);
  check((await pageState(page)).state === 'ended', 'the run has ended');
  await checkShown(context, page, native, 'lost in the run, ');
  await page.evaluate(`${lose}.loseContext()`);
  await page.passVirtualTime(100);
  await page.evaluate(`${lose}.restoreContext()`);
  await page.passVirtualTime(100);
  await checkShown(context, page, native, 'lost after the end, ');
  const { differing, first } = compareFrames(native.frame.pixels, await canvasPixels(page));
  check(differing === 0, `the canvas equals --screenshot (${differing} pixels differ, first at ${first})`);
  await page.close();
}

const ODD_KEYS = [['Shift', 'ShiftLeft'], ['Control', 'ControlLeft'], ['Alt', 'AltLeft'],
  ['Meta', 'MetaLeft'], ['AltGraph', 'AltRight'], ['CapsLock', 'CapsLock'],
  ['Dead', 'BracketRight'], ['é', 'KeyE'], ['Process', 'KeyA'], ['Unidentified', ''],
  ['F13', 'F13'], ['😀', ''], ['AudioVolumeUp', 'AudioVolumeUp']];

// Keys through the DevTools Protocol: x starts a fresh cycle (the screen is cleared and the
// scatter starts again), q ends the run and the page shows it ended.
async function keysRestartAndEnd(context) {
  const page = await context.browser.newPage();
  await page.loadWithVirtualTime(`${context.base}/?clock=12:00:00.50&message=@3+keys`, 12000,
                                 STARTED);
  const before = await litPixels(page);
  check((await pageState(page)).state === 'running', 'the run goes on until a key ends it');
  // Keys that type nothing (modifiers alone, dead keys, an input method's, unknown ones, a
  // character the machine lacks) harm nothing and start no cycle.
  for (const [key, code] of ODD_KEYS) await page.key(key, code);
  await page.passVirtualTime(100);
  check(await litPixels(page) * 2 > before, 'keys that type nothing start no fresh cycle');
  await page.key('x', 'KeyX', 'x');
  // A tenth of a second into the fresh cycle, its scatter has lit a little over a quarter of the
  // pixels of the whole picture.
  await page.passVirtualTime(100);
  const after = await litPixels(page);
  check(after * 2 < before, `x starts a fresh cycle: ${before} lit pixels before, ${after} after`);
  check((await pageState(page)).state === 'running', 'x does not end the run');
  await page.key('q', 'KeyQ', 'q');
  await page.passVirtualTime(2000);
  const ended = await pageState(page);
  check(ended.state === 'ended', `q ends the run (state ${ended.state})`);
  check(/ended/.test(ended.status), `the page says the run has ended: "${ended.status}"`);
  for (const [key, code] of [...ODD_KEYS, ['x', 'KeyX']]) await page.key(key, code);
  check((await pageState(page)).state === 'ended', 'keys after the end change nothing');
  await page.close();
}

// On a touch screen a tap is a key (a fresh cycle) and a long press ends the run.
async function touchTapsAndLongPresses(context) {
  const page = await context.browser.newPage();
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
  await page.loadWithVirtualTime(`${context.base}/?clock=12:00:00.50&message=@3+touch`, 12000,
                                 STARTED);
  const where = await page.evaluate(
    '(() => { const r = document.getElementById("screen").getBoundingClientRect(); ' +
    'return [r.x + r.width / 2, r.y + r.height / 2]; })()');
  const touch = (type, points) => page.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y]) => ({ x, y })),
  });
  const before = await litPixels(page);
  await touch('touchStart', [where]);
  await page.passVirtualTime(50);
  await touch('touchEnd', []);
  await page.passVirtualTime(100);
  const after = await litPixels(page);
  check(after * 2 < before, `a tap starts a fresh cycle: ${before} lit pixels before, ${after} after`);
  check((await pageState(page)).state === 'running', 'a tap does not end the run');
  await touch('touchStart', [where]);
  await page.passVirtualTime(1500);
  await touch('touchEnd', []);
  // Its q acts when the fresh cycle's message phase reads keys, about 3 s after the tap.
  await page.passVirtualTime(3000);
  check((await pageState(page)).state === 'ended', 'a long press ends the run');
  await page.close();
}

// A bad address shows the command line's own line on the page, and nothing runs.
async function usageErrorsShowTheirLine(context) {
  const cases = [
    ['rows=21', ['--rows=21']],
    ['speed=fast', ['--speed=fast']],
    ['foo=1', ['--foo=1']],
    ['clock=25:00:00.00', ['--clock=25:00:00.00']],
    ['message=%F0%9F%98%80', ['--', '😀']],
  ];
  const page = await context.browser.newPage();
  for (const [query, args] of cases) {
    const native = spawnSync(context.velumo, ['--display=none', ...args], { encoding: 'utf8' });
    const line = native.stderr.trim();
    check(native.status === 2 && line.startsWith('velumo: '), `the native run refuses ${args}`);
    await page.loadWithVirtualTime(`${context.base}/?${query}`, 1000, STARTED);
    const shown = await pageState(page);
    check(shown.state === 'usage-error' && shown.line === line && shown.status === line,
          `?${query} shows "${line}" (state ${shown.state}, shown "${shown.status}")`);
  }
  // What only the page can get wrong: broken escapes, options a page has no use for.
  for (const [query, line] of [
    ['message=%E3%8', 'velumo: the page address has a % that is not followed by two hex digits'],
    ['screenshot=a.png', 'velumo: --screenshot has no use in the page'],
    ['drawing=gl', 'velumo: drawing: "gl" is not 2d or webgl2'],
  ]) {
    await page.loadWithVirtualTime(`${context.base}/?${query}`, 1000, STARTED);
    const shown = await pageState(page);
    check(shown.state === 'usage-error' && shown.status === line,
          `?${query} shows "${line}" (shown "${shown.status}")`);
  }
  // A huge message (as big as static hosts take addresses) is cut as on the command line, and runs.
  await page.loadWithVirtualTime(`${context.base}/?duration=1&message=${'x'.repeat(6000)}`, 3000,
                                 STARTED);
  check((await pageState(page)).state === 'ended', 'a huge message runs and ends');
  await page.close();
}

// A message with a run of bells rings once each time it is written, not once for each bell: as
// often as a message with one bell in its place.
async function bellRingsOncePerRun(context) {
  const page = await context.browser.newPage();
  const ringsFor = async (message) => {
    const query = new URLSearchParams({ duration: '20', clock: '12:00:00.50', message });
    await runToEnd(page, `${context.base}/?${query}`, 22000);
    return (await pageState(page)).bells;
  };
  const one = await ringsFor('@0 bell\x07');
  const run = await ringsFor('@0 bell\x07\x07\x07\x07\x07\x07');
  check(one > 0, `the bell rings (${one} times)`);
  // The messages differ in length, so their passes do a little too.
  check(Math.abs(run - one) <= one / 10,
        `a run of six bells rings about as often as one bell: ${run} and ${one} times`);
  await page.close();
}

// A hidden page stands still, and when it shows again goes on at its pace instead of catching up:
// a 3 s run hidden for 5 s of it ends 5 s late. (The page is made hidden as a browser makes a
// background tab: document.hidden and its visibilitychange event.)
async function aHiddenPageStandsStill(context) {
  const page = await context.browser.newPage();
  const setHidden = (hidden) => page.evaluate(
    `Object.defineProperty(document, 'hidden', { configurable: true, get: () => ${hidden} });
     document.dispatchEvent(new Event('visibilitychange'))`);
  await page.loadWithVirtualTime(`${context.base}/?duration=3&clock=12:00:00.50`, 1000, STARTED);
  await setHidden(true);
  await page.passVirtualTime(500); // the frame under way when it was hidden
  const framesHidden = await page.evaluate('velumoPage.framesDrawn');
  await page.passVirtualTime(5000);
  check(await page.evaluate('velumoPage.framesDrawn') === framesHidden,
        'no frame is drawn while the page is hidden');
  check((await pageState(page)).state === 'running', 'the run waits while the page is hidden');
  await setHidden(false);
  await page.passVirtualTime(1000);
  const framesShown = await page.evaluate('velumoPage.framesDrawn') - framesHidden;
  check(framesShown > 40 && framesShown < 80,
        `shown again, the page draws at its pace: ${framesShown} frames in a second`);
  await page.passVirtualTime(3000);
  const ended = await page.evaluate('[velumoPage.state, velumoPage.endedMs]');
  check(ended[0] === 'ended' && ended[1] > 8000 && ended[1] < 9500,
        `the run ends when its 3 s have passed shown: ${ended[1]} ms after loading`);
  await page.close();
}


// ---- The page as a visitor meets it: the form, Restart, a link to the run, reduced motion,
// the buttons, the files that make it installable and offline.

// Clicks an element as a visitor does (pointer down and up at its middle), a gesture to the page.
async function clickOn(page, selector) {
  const [x, y] = await page.evaluate(
    `(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect(); ` +
    'return [r.x + r.width / 2, r.y + r.height / 2]; })()');
  for (const type of ['mousePressed', 'mouseReleased']) {
    await page.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
  }
}

// Restart (the form's submit) and the run it loads, with the page's time virtual.
async function restartToEnd(page, budgetMs) {
  await page.send('Emulation.setVirtualTimePolicy', { policy: 'pause' });
  // As Page.navigate does, the budget starts once the new document is there.
  const navigated = page.waitFor('Page.frameNavigated');
  await page.evaluate('document.querySelector("#options [type=submit]").click()');
  await navigated;
  await page.passUntil(STARTED);
  for (let round = 0; round < 4; ++round) {
    await page.passVirtualTime(budgetMs);
    const { state } = await pageState(page);
    if (state === 'ended' || state === 'usage-error') return state;
  }
  return (await pageState(page)).state;
}

// Restart runs what the address gave: a preset written without a blank stays so, bytes that are
// not UTF-8 stay those bytes (the machine takes them as Shift-JIS, and the field shows them so), a
// blank message stays one.
async function restartRunsTheSameCommandTail(context) {
  const page = await context.browser.newPage();
  const run = 'duration=3&clock=12:00:00.50&speed=2';
  for (const [message, field] of [
    ['@3hello', 'hello'], ['%FF%FE+hi%82%A0', '\uFFFD\uFFFD hiあ'], ['%82%B1%82%F1', 'こん'],
    ['@7++two+blanks', ' two blanks'], ['+', ' '], ['@3', ''],
  ]) {
    const search = `?${run}&message=${message}`;
    const first = await runToEnd(page, `${context.base}/${search}`, 3000);
    const dump = await page.evaluate('velumoPage.dump');
    check(first === 'ended', `${search} runs (state ${first})`);
    const shown = await page.evaluate('document.getElementById("message").value');
    check(shown === field, `${search}: the message field shows ${JSON.stringify(field)}: ` +
                           JSON.stringify(shown));
    const again = await restartToEnd(page, 3000);
    check(again === 'ended', `${search}: Restart runs (state ${again})`);
    check(await page.evaluate('location.search') === search,
          `Restart keeps the address ${search}: ${await page.evaluate('location.search')}`);
    check(await page.evaluate('velumoPage.dump') === dump,
          `${search}: Restart gives the first run's state dump`);
  }
  // A Shift-JIS message typed on in its field runs as the same text typed whole would.
  await page.loadWithVirtualTime(`${context.base}/?${run}&message=%82%B1%82%F1`, 500, STARTED);
  await page.evaluate('(() => { const field = document.getElementById("message"); field.focus(); ' +
                      'field.setSelectionRange(field.value.length, field.value.length); })()');
  await page.send('Input.insertText', { text: 'にちは' });
  check(await restartToEnd(page, 3000) === 'ended', 'the message typed on runs');
  const native = runNative(context.velumo, {
    options: { duration: '3', clock: '12:00:00.50' }, message: 'こんにちは' }, context.folder);
  check(await page.evaluate('velumoPage.dump') === native.dump,
        'a Shift-JIS message typed on gives the dump of the text typed whole');
  // Another preset before a message that is not UTF-8 keeps the message's bytes.
  await page.loadWithVirtualTime(`${context.base}/?message=%FF%FE+hi&duration=1`, 2000, STARTED);
  await page.evaluate('(() => { const preset = document.getElementById("preset"); ' +
                      'preset.value = "@3"; preset.dispatchEvent(new Event("change", { bubbles: true })); })()');
  const search = await page.evaluate('location.search');
  check(search === '?message=@3+%FF%FE+hi&duration=1', `the address follows the preset: ${search}`);
  await page.close();
}

// A usage error marks its field (the focus is there), the field is mended on the page, the
// address follows the form, and Restart runs the mended run. Markup in the address stays text.
async function anOptionInErrorIsMendedOnThePage(context) {
  const page = await context.browser.newPage();
  for (const [search, field] of [
    ['clock=99:99:99.99&message=hi', 'clock'], ['rows=21', 'rows'], ['speed=fast', 'speed'],
    ['scale=0', 'scale'], ['aspect=1:1', 'aspect'], ['colours=4', 'colours'],
    ['drawing=gl', 'drawing'], ['message=%F0%9F%98%80', 'message'], ['foo=%3Cb%3Ex', 'more'],
    ['message=%E3%8', 'more'], ['screenshot=a.png', 'more'], ['duration=-1', 'duration'],
  ]) {
    await page.loadWithVirtualTime(`${context.base}/?${search}`, 500, STARTED);
    const shown = await page.evaluate(
      '(() => { const marked = [...document.querySelectorAll("[aria-invalid=true]")]; ' +
      'return { state: velumoPage.state, marked: marked.map((e) => e.id || e.name), ' +
      'focused: document.activeElement.id || document.activeElement.name, ' +
      'markup: document.getElementById("status").children.length }; })()');
    check(shown.state === 'usage-error', `?${search} is a usage error (state ${shown.state})`);
    check(shown.marked.length === 1 && shown.marked[0] === field && shown.focused === field,
          `?${search} marks the ${field} field: marked ${shown.marked}, focus on ${shown.focused}`);
    check(shown.markup === 0, `?${search}: the line on the page is text, not markup`);
  }
  // Mended: the field typed in, the address follows, Restart runs it.
  await page.loadWithVirtualTime(`${context.base}/?clock=99:99:99.99&message=hi&duration=2`, 500, STARTED);
  await page.evaluate('document.querySelector("[name=clock]").focus()');
  await page.evaluate('document.querySelector("[name=clock]").select()');
  await page.send('Input.insertText', { text: '12:00:00.50' });
  const search = await page.evaluate('location.search');
  check(search === '?clock=12:00:00.50&message=hi&duration=2',
        `the address follows the form: ${search}`);
  const state = await restartToEnd(page, 3000);
  check(state === 'ended', `the mended run runs to its end (state ${state})`);
  const native = runNative(context.velumo, {
    options: { clock: '12:00:00.50', duration: '2' }, message: 'hi' }, context.folder);
  check(await page.evaluate('velumoPage.dump') === native.dump,
        'the mended run\'s dump equals --dump-state');
  await page.close();
}

// Lets virtual time pass until the run has ended. Keys wait while the figures are scattered (only
// the message phase reads them), for as long as the run's random figures take.
async function untilEnded(page) {
  for (let round = 0; round < 20; ++round) {
    const { state } = await pageState(page);
    if (state === 'ended') return state;
    await page.passVirtualTime(1000);
  }
  return (await pageState(page)).state;
}

// Copy link gives the run's address with the clock readings the run has had and the keys that
// reached the machine: loaded, it runs the same run to the same state dump, whenever the keys were
// typed. A run with clock readings and standard input of its own keeps them.
async function aCopiedLinkReproducesTheRun(context) {
  const page = await context.browser.newPage();
  const linkOf = async (search) => {
    const dump = await page.evaluate('velumoPage.dump');
    await clickOn(page, '#copy-link');
    const link = await page.evaluate('velumoPage.copiedLink');
    check(typeof link === 'string' && /[?&]clock=\d\d:\d\d:\d\d\.\d\d/.test(link),
          `${search}: the link carries the clock readings: ${link}`);
    return { dump, link };
  };
  const reproduces = async (search, { dump, link }) => {
    const again = await runToEnd(page, link, 22000);
    check(again === 'ended', `${search}: the link runs (state ${again})`);
    check(await page.evaluate('velumoPage.dump') === dump,
          `${search}: the link gives the run's state dump (${link})`);
  };
  for (const search of ['?duration=20&message=@0+a+link', '?duration=4&speed=4&message=@3hello',
    '?clock=12:00:00.50,07:30:15.25&speed=2&input=%20q&message=%82%A0']) {
    const first = await runToEnd(page, `${context.base}/${search}`, 22000);
    check(first === 'ended', `${search} runs (state ${first})`);
    await reproduces(search, await linkOf(search));
  }
  // Keys typed while it runs, on the real clock: a fresh cycle by x, Shift+a, あ (a key of a kana
  // layout), then q; and a link of a link, with a key more.
  const search = '?message=@3+keys';
  await page.loadWithVirtualTime(`${context.base}/${search}`, 6000, STARTED);
  await page.key('x', 'KeyX', 'x');
  await page.passVirtualTime(3000);
  await page.send('Input.dispatchKeyEvent', {
    type: 'keyDown', key: 'A', code: 'KeyA', text: 'A', modifiers: 8 });
  await page.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'A', code: 'KeyA', modifiers: 8 });
  await page.passVirtualTime(2500);
  await page.key('あ', 'KeyA', 'あ');
  await page.passVirtualTime(1200);
  await page.key('q', 'KeyQ', 'q');
  check(await untilEnded(page) === 'ended', 'q has ended the run');
  const typed = await linkOf(search);
  check(/[?&]keys=\d+-780001000000,\d+-410001000000,\d+-82A002000000,\d+-710001000000$/.test(typed.link),
        `the link carries the four keys that reached the machine: ${typed.link}`);
  await reproduces(search, typed);
  // Copied before the link's own keys have all come, the link keeps those yet to come.
  await page.loadWithVirtualTime(typed.link, 1000, STARTED);
  await clickOn(page, '#copy-link');
  const early = await page.evaluate('velumoPage.copiedLink');
  check(early.endsWith(typed.link.slice(typed.link.indexOf('&keys='))),
        `copied early, the link keeps the keys to come: ${early}`);
  await reproduces(`${search}, copied early`, { dump: typed.dump, link: early });
  await page.loadWithVirtualTime(typed.link.replace(/,[^,]*$/, ''), 20000, STARTED);
  await page.key('Escape', 'Escape');
  check(await untilEnded(page) === 'ended', 'Esc has ended the link\'s run');
  await reproduces(`${search}, a link's`, await linkOf(search));
  await page.close();
}

// With the system's reduced motion the picture waits for Start; the address's start starts it.
async function reducedMotionWaitsForStart(context) {
  const page = await context.browser.newPage();
  await page.send('Emulation.setEmulatedMedia', {
    features: [{ name: 'prefers-reduced-motion', value: 'reduce' }],
  });
  const search = 'duration=2&clock=12:00:00.50&message=@3+calm';
  await page.loadWithVirtualTime(`${context.base}/?${search}`, 3000, STARTED);
  const waiting = await page.evaluate(
    '({ state: velumoPage.state, frames: velumoPage.framesDrawn, ' +
    'start: !document.getElementById("start").hidden, ' +
    'status: document.getElementById("status").textContent })');
  check(waiting.state === 'waiting-for-start' && waiting.frames === 0 && waiting.start,
        `the run waits for Start: ${JSON.stringify(waiting)}`);
  check(/reduced motion/.test(waiting.status), `the page says why: "${waiting.status}"`);
  await clickOn(page, '#start');
  // The program is loaded only now, and virtual time runs on while it is compiled.
  await page.passUntil('!["waiting-for-start", "starting"].includes(velumoPage.state)');
  await page.passVirtualTime(3000);
  check((await pageState(page)).state === 'ended', 'Start runs it');
  const dump = await page.evaluate('velumoPage.dump');
  check(await page.evaluate('document.activeElement.id') === 'screen', 'the keys go to the picture');
  const state = await runToEnd(page, `${context.base}/?${search}&start`, 3000);
  check(state === 'ended', `start in the address starts it at once (state ${state})`);
  check(await page.evaluate('velumoPage.dump') === dump, 'the same run either way');
  await page.close();
}

// After a button (Mute, Copy link, the fold of the options) the keys are the picture's again:
// Space starts a fresh cycle, and the button is not pressed twice.
// How many key presses have reached the machine, as a link to the run carries them.
async function keysInTheLink(page) {
  const link = await page.evaluate('velumoPage.link()');
  const keys = new URL(link, 'http://page/').searchParams.get('keys');
  return keys ? keys.split(',').length : 0;
}

async function buttonsGiveTheKeysBack(context) {
  const page = await context.browser.newPage();
  await page.loadWithVirtualTime(`${context.base}/?clock=12:00:00.50&message=@3+focus`, 12000, STARTED);
  for (const button of ['#mute', '#copy-link', '#more-options > summary']) {
    const muted = await page.evaluate('document.getElementById("mute").textContent');
    await clickOn(page, button);
    await page.passVirtualTime(3000); // the figures back after the last fresh cycle
    // Whether Space reached the machine is read from the keys a link to the run carries: how
    // far a fresh cycle's scatter gets is left to the random source, so the picture cannot tell.
    const before = await keysInTheLink(page);
    check(await page.evaluate('document.activeElement.id') === 'screen',
          `after ${button}, the focus is on the picture`);
    await page.key(' ', 'Space', ' ');
    await page.passVirtualTime(100);
    const after = await keysInTheLink(page);
    check(after === before + 1, `after ${button}, Space reaches the machine: ${before}, ${after} keys`);
    const mutedNow = await page.evaluate('document.getElementById("mute").textContent');
    check(mutedNow !== muted || button !== '#mute', 'Mute toggles once');
    check(mutedNow === muted || button === '#mute', `${button} leaves the sound alone`);
  }
  await page.close();
}

// Full screen holds a screen wake lock, and leaving full screen, a hidden page or the end of the
// run lets it go.
async function fullScreenKeepsTheScreenAwake(context) {
  const page = await context.browser.newPage();
  await page.loadWithVirtualTime(`${context.base}/?clock=12:00:00.50&message=@3+awake`, 2000, STARTED);
  // Full screen comes and goes in the browser's own time, which virtual time does not pass.
  await page.send('Emulation.setVirtualTimePolicy', { policy: 'advance' });
  const lockBecomes = async (expected) => {
    let now = '';
    for (let tries = 0; tries < 100 && now !== expected; ++tries) {
      await new Promise((resolve) => setTimeout(resolve, 20));
      now = (await page.evaluate('[velumoPage.wakeLock, !!document.fullscreenElement]')).join();
    }
    return now;
  };
  check(await lockBecomes('none,false') === 'none,false', 'no wake lock before full screen');
  await clickOn(page, '#fullscreen');
  let lock = await lockBecomes('held,true');
  check(lock === 'held,true', `full screen holds it: ${lock}`);
  await page.key('F11', 'F11');
  lock = await lockBecomes('released,false');
  check(lock === 'released,false', `leaving full screen lets it go: ${lock}`);
  await clickOn(page, '#fullscreen');
  lock = await lockBecomes('held,true');
  check(lock === 'held,true', `full screen again holds it: ${lock}`);
  await page.key('q', 'KeyQ', 'q');
  lock = await lockBecomes('released,true');
  check(lock === 'released,true', `the end of the run lets it go: ${lock}`);
  check((await pageState(page)).state === 'ended', 'q has ended the run');
  await page.close();
}

// The files that make the page installable and offline: a manifest with icons the browser finds,
// an icon for the tab, a service worker; a second visit with the server gone runs all the same.
async function installableAndOffline(context) {
  const answers = [];
  context.server.on('request', (request, response) => {
    response.on('finish', () => answers.push(`${response.statusCode} ${request.url.slice(0, 80)}`));
  });
  const page = await context.browser.newPage();
  const url = `${context.base}/?duration=2&clock=12:00:00.50&message=@3+offline`;
  check(await runToEnd(page, url, 3000) === 'ended', 'the first visit runs');
  const dump = await page.evaluate('velumoPage.dump');
  await page.send('Emulation.setVirtualTimePolicy', { policy: 'advance' });
  const manifest = await page.send('Page.getAppManifest');
  check(manifest.errors.length === 0 && /velumo\.webmanifest$/.test(manifest.url),
        `the manifest is found, without errors: ${manifest.url} ${JSON.stringify(manifest.errors)}`);
  const icons = JSON.parse(manifest.data).icons.map((icon) => icon.sizes);
  check(icons.includes('192x192') && icons.includes('512x512'), `the manifest's icons: ${icons}`);
  for (const size of [32, 192, 512]) {
    const icon = decodePng(join(context.page, `icon-${size}.png`));
    let lit = 0;
    for (let i = 0; i < icon.pixels.length; i += 4) if (icon.pixels[i] | icon.pixels[i + 1]) ++lit;
    check(icon.width === size && icon.height === size && lit > 0,
          `icon-${size}.png is a ${size}x${size} picture of the program's (${lit} lit pixels)`);
  }
  check(await page.evaluate('document.querySelector("link[rel=icon]").href.endsWith("icon-32.png")'),
        'the tab has an icon of its own');
  // The worker installs and takes the page over in the browser's own time.
  let kept = {};
  for (let tries = 0; tries < 200 && !(kept.active && kept.controlled); ++tries) {
    await new Promise((resolve) => setTimeout(resolve, 25));
    kept = await page.evaluate(`(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      const files = (await (await caches.open('velumo-page')).keys()).length;
      return { active: !!(registration && registration.active), files,
               controlled: !!navigator.serviceWorker.controller };
    })()`);
  }
  check(kept.active && kept.controlled && kept.files >= 10,
        `the service worker keeps the page and has taken it over: ${JSON.stringify(kept)}`);
  const { installabilityErrors } = await page.send('Page.getInstallabilityErrors');
  check(installabilityErrors.length === 0,
        `the browser finds the page installable: ${JSON.stringify(installabilityErrors)}`);
  check(answers.every((answer) => answer.startsWith('200 ')),
        `every file asked for is there: ${answers.filter((a) => !a.startsWith('200 '))}`);
  await new Promise((resolve) => context.server.close(resolve));
  context.server.closeAllConnections();
  const offline = await runToEnd(page, url, 3000);
  check(offline === 'ended', `with the server gone, the page runs (state ${offline})`);
  check(await page.evaluate('velumoPage.dump') === dump, 'offline, the same run');
  await page.close();
}

// The tests, each run in Chromium; those named Firefox.* in Firefox. A paused run waits at its
// prompt for a key, which without virtual time there is no moment to tell, so those two cases are
// Chromium's only.
const TESTS = {
  ...Object.fromEntries(Object.keys(SAME_AS_NATIVE).map((name) => [
    `SameAsNative.${name}`, (context) => sameAsNative(context, name)])),
  KeysRestartAndEnd: keysRestartAndEnd,
  TouchTapsAndLongPresses: touchTapsAndLongPresses,
  TheScreenshotButtonSavesTheFrame: theScreenshotButtonSavesTheFrame,
  TheCanvasReadsBackAsTheFrame: theCanvasReadsBackAsTheFrame,
  TheFrameFitsInDevicePixels: theFrameFitsInDevicePixels,
  Webgl2LosesItsContext: webgl2LosesItsContext,
  UsageErrorsShowTheirLine: usageErrorsShowTheirLine,
  BellRingsOncePerRun: bellRingsOncePerRun,
  AHiddenPageStandsStill: aHiddenPageStandsStill,
  ...Object.fromEntries(Object.keys(SAME_AS_NATIVE)
    .filter((name) => !SAME_AS_NATIVE[name].keyAtPrompt)
    .map((name) => [`Firefox.SameAsNative.${name}`, (context) => sameAsNative(context, name)])),
  'Firefox.TheCanvasReadsBackAsTheFrame': theCanvasReadsBackAsTheFrame,
  'Firefox.TheFrameFitsInDevicePixels': theFrameFitsInDevicePixels,
  RestartRunsTheSameCommandTail: restartRunsTheSameCommandTail,
  AnOptionInErrorIsMendedOnThePage: anOptionInErrorIsMendedOnThePage,
  ACopiedLinkReproducesTheRun: aCopiedLinkReproducesTheRun,
  ReducedMotionWaitsForStart: reducedMotionWaitsForStart,
  ButtonsGiveTheKeysBack: buttonsGiveTheKeysBack,
  InstallableAndOffline: installableAndOffline,
  FullScreenKeepsTheScreenAwake: fullScreenKeepsTheScreenAwake,
};

// Which of a test's cases draw with WebGL2: in Firefox those need a display.
function drawsWithWebgl(test) {
  if (test.endsWith('TheCanvasReadsBackAsTheFrame')) return true;
  const testCase = SAME_AS_NATIVE[test.replace(/^(Firefox\.)?SameAsNative\./, '')];
  return !!testCase && testCase.drawing === 'webgl2' && !testCase.drawn;
}

async function main() {
  const settings = parseArguments();
  if (settings.list) {
    console.log(Object.keys(TESTS).join('\n'));
    return 0;
  }
  const test = TESTS[settings.test];
  if (!test || !settings.velumo || !settings.page) {
    console.error('usage: node page_test.mjs --velumo=VELUMO --page=FOLDER TEST (--list: the tests)');
    return 2;
  }
  const folder = mkdtempSync(join(tmpdir(), 'velumo-web-test-'));
  const server = await serve(settings.page);
  const sameAsNative = SAME_AS_NATIVE[settings.test.replace(/^SameAsNative\./, '')];
  const browser = await launchBrowser(settings.test.startsWith('Firefox.') ? 'firefox' : 'chromium',
                                      settings, {
    // Wide enough for the picture at scale 1 with room around it.
    chromiumFlags: ['--window-size=1600,1000', ...((sameAsNative && sameAsNative.flags) || [])],
    webgl: drawsWithWebgl(settings.test),
  });
  const context = {
    velumo: settings.velumo, folder, browser, server, page: settings.page,
    base: `http://127.0.0.1:${server.address().port}`,
  };
  try {
    await test(context);
  } catch (error) {
    failures.push(`${error.stack || error}`);
  } finally {
    await browser.close();
    server.close();
  }
  if (failures.length === 0) rmSync(folder, { recursive: true, force: true });
  for (const failure of failures) console.error(`FAILED: ${failure}`);
  if (failures.length) console.error(`(files kept in ${folder})`);
  console.log(failures.length === 0 ? `${settings.test}: passed` : `${settings.test}: failed`);
  return failures.length === 0 ? 0 : 1;
}

process.exitCode = await main();
