// Headless Chromium driven through the DevTools Protocol over --remote-debugging-pipe (file
// descriptors 3 and 4, one JSON message per NUL), so that no package beyond the browser is needed.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// How long a page may take to start (in real time) before the test goes on and finds it has not,
// and how often it is asked.
const STARTING_LIMIT_MS = 60000;
const STARTING_POLL_MS = 10;

export class Browser {
  static async launch(executable = process.env.CHROMIUM || 'chromium', extraFlags = []) {
    const profile = mkdtempSync(join(tmpdir(), 'velumo-chromium-'));
    const child = spawn(executable, [
      '--headless=new', '--no-sandbox', '--remote-debugging-pipe', '--no-first-run',
      '--no-default-browser-check', '--disable-gpu', '--mute-audio',
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      `--user-data-dir=${profile}`, ...extraFlags, 'about:blank',
    ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const browser = new Browser(child, profile);
    browser.name = 'chromium';
    await browser.send('Target.setDiscoverTargets', { discover: true });
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.stderr = '';
    let buffered = '';
    child.stderr.on('data', (data) => { this.stderr += data; });
    child.stdio[4].on('data', (data) => {
      buffered += data.toString('utf8');
      let end;
      while ((end = buffered.indexOf('\0')) >= 0) {
        const message = JSON.parse(buffered.slice(0, end));
        buffered = buffered.slice(end + 1);
        this.dispatch(message);
      }
    });
    this.exited = new Promise((resolve) => child.on('exit', resolve));
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (!waiting) return;
      if (message.error) {
        waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
      } else {
        waiting.resolve(message.result);
      }
      return;
    }
    for (const listener of [...this.listeners]) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // The next event `method` of `sessionId` for which `accept` holds.
  waitFor(method, sessionId, accept = () => true) {
    return new Promise((resolve) => {
      const listener = (message) => {
        if (message.method !== method || message.sessionId !== sessionId) return;
        if (!accept(message.params)) return;
        this.listeners.splice(this.listeners.indexOf(listener), 1);
        resolve(message.params);
      };
      this.listeners.push(listener);
    });
  }

  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, targetId, sessionId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    return page;
  }

  async close() {
    try {
      await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 2000))]);
    } catch {
      // gone already
    }
    const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
    await this.exited;
    clearTimeout(timer);
    rmSync(this.profile, { recursive: true, force: true });
  }
}

export class Page {
  constructor(browser, targetId, sessionId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.hasVirtualTime = true;
    // What the page's console reports as an error, and exceptions nothing caught.
    this.consoleErrors = [];
    browser.listeners.push((message) => {
      if (message.sessionId !== sessionId) return;
      if (message.method === 'Runtime.consoleAPICalled' && message.params.type === 'error') {
        this.consoleErrors.push(message.params.args.map((arg) => arg.value).join(' '));
      } else if (message.method === 'Runtime.exceptionThrown') {
        this.consoleErrors.push(message.params.exceptionDetails.text);
      }
    });
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  waitFor(method, accept) {
    return this.browser.waitFor(method, this.sessionId, accept);
  }

  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', {
      expression, returnByValue: true, awaitPromise: true,
    });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.text}`);
    return result.value;
  }

  // Loads `url` with the page's time virtual, waits until `started` (an expression) holds in it,
  // and from then lets `budgetMs` of virtual time pass: timers fire as fast as the page can run
  // them, and the result is the same as in real time.
  //
  // Virtual time runs on whenever the page's thread is idle, also while work away from it is under
  // way, such as compiling a WebAssembly program: a budget given at once could pass before the
  // program starts (on a loaded machine, all of it). So until `started` holds, virtual time goes
  // on by a millisecond at a time, with real time in between for that work.
  async loadWithVirtualTime(url, budgetMs, started = 'true') {
    await this.send('Emulation.setVirtualTimePolicy', { policy: 'pause' });
    await this.send('Page.navigate', { url });
    await this.passUntil(started);
    await this.passVirtualTime(budgetMs);
  }

  // Lets virtual time pass a millisecond at a time, with real time between, until `started`
  // (an expression) holds: virtual time runs on while the program is compiled off the page's
  // thread, so a budget counted from before that would be spent before the program runs.
  async passUntil(started) {
    const giveUpAt = Date.now() + STARTING_LIMIT_MS;
    for (;;) {
      await this.passVirtualTime(1);
      if (await this.evaluate(started) || Date.now() > giveUpAt) break;
      await new Promise((resolve) => setTimeout(resolve, STARTING_POLL_MS));
    }
  }

  async load(url) {
    const loaded = this.waitFor('Page.loadEventFired');
    await this.send('Page.navigate', { url });
    await loaded;
  }

  // Lets `budgetMs` more of virtual time pass.
  async passVirtualTime(budgetMs) {
    const expired = this.waitFor('Emulation.virtualTimeBudgetExpired');
    await this.send('Emulation.setVirtualTimePolicy', {
      policy: 'pauseIfNetworkFetchesPending', budget: budgetMs,
    });
    await expired;
  }

  async key(key, code, text = undefined) {
    const params = { key, code };
    if (text !== undefined) params.text = text;
    await this.send('Input.dispatchKeyEvent', { type: 'keyDown', ...params });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code });
  }

  // The viewport as the screen shows it, in device pixels: a PNG.
  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }

  // A viewport of `width` x `height` CSS pixels, `ratio` device pixels to each.
  async setViewport(width, height, ratio) {
    await this.send('Emulation.setDeviceMetricsOverride', {
      width, height, deviceScaleFactor: ratio, mobile: false,
    });
  }

  close() {
    return this.browser.send('Target.closeTarget', { targetId: this.targetId });
  }
}
