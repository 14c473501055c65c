// Firefox (Debian's firefox-esr) driven through WebDriver BiDi, the protocol it speaks over a
// WebSocket when started with --remote-debugging-port, so that no package beyond the browser is
// needed. Its pages have the interface that the page tests use in both browsers (see
// browsers.mjs); Firefox has no virtual time, so its pages run in real time.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { WebSocketClient } from './websocket.mjs';

// How long Firefox may take to start listening on a loaded machine.
const LISTENING_LIMIT_MS = 60000;

// A profile of its own, with nothing that reaches out of the machine or asks the user anything.
const PREFERENCES = {
  'browser.shell.checkDefaultBrowser': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'toolkit.telemetry.reportingpolicy.firstRun': false,
  'app.update.disabledForTesting': true,
  'browser.aboutwelcome.enabled': false,
  'media.autoplay.default': 0,
};

export class Firefox {
  // Headless, or on the X display `display` (headless Firefox has no WebGL).
  static async launch(executable = process.env.FIREFOX || 'firefox-esr', display = null) {
    const profile = mkdtempSync(join(tmpdir(), 'velumo-firefox-'));
    const lines = Object.entries(PREFERENCES)
      .map(([name, value]) => `user_pref(${JSON.stringify(name)}, ${JSON.stringify(value)});`);
    writeFileSync(join(profile, 'user.js'), lines.join('\n') + '\n');
    const env = { ...process.env, MOZ_CRASHREPORTER_DISABLE: '1' };
    if (display) env.DISPLAY = display;
    const child = spawn(executable, [
      ...(display ? [] : ['--headless']), '--remote-debugging-port=0', '--no-remote',
      '--profile', profile, 'about:blank',
    ], { stdio: ['ignore', 'ignore', 'pipe'], env });
    let stderr = '';
    const address = await new Promise((resolve, reject) => {
      child.once('error', reject);
      const timer = setTimeout(() => reject(new Error(`Firefox did not listen: ${stderr}`)),
                               LISTENING_LIMIT_MS);
      child.stderr.on('data', (data) => {
        stderr += data;
        const found = /WebDriver BiDi listening on (ws:\/\/[^\s]+)/.exec(stderr);
        if (found) {
          clearTimeout(timer);
          resolve(found[1]);
        }
      });
      child.once('exit', (code) => reject(new Error(`Firefox ended (${code}): ${stderr}`)));
    }).catch((error) => {
      child.kill('SIGKILL');
      rmSync(profile, { recursive: true, force: true });
      throw error;
    });
    const browser = new Firefox(child, profile);
    try {
      browser.socket = await WebSocketClient.open(`${address}/session`,
                                                  (text) => browser.dispatch(JSON.parse(text)));
      await browser.send('session.new', { capabilities: { alwaysMatch: {} } });
      await browser.send('session.subscribe', { events: ['log.entryAdded'] });
    } catch (error) {
      await browser.close();
      throw error;
    }
    return browser;
  }

  constructor(child, profile) {
    this.name = 'firefox';
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.pages = new Map();
    this.exited = new Promise((resolve) => child.on('exit', resolve));
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (!waiting) return;
      if (message.type === 'error') {
        waiting.reject(new Error(`${waiting.method}: ${message.error}: ${message.message}`));
      } else {
        waiting.resolve(message.result);
      }
      return;
    }
    if (message.method === 'log.entryAdded') {
      const page = this.pages.get(message.params.source && message.params.source.context);
      if (page && message.params.level === 'error') page.consoleErrors.push(message.params.text);
    }
  }

  send(method, params = {}) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.socket.send(JSON.stringify({ id, method, params }));
    });
  }

  async newPage() {
    const { context } = await this.send('browsingContext.create', { type: 'tab' });
    const page = new FirefoxPage(this, context);
    this.pages.set(context, page);
    return page;
  }

  async close() {
    try {
      await Promise.race([this.send('browser.close'), new Promise((r) => setTimeout(r, 2000))]);
    } catch {
      // gone already
    }
    if (this.socket) this.socket.close();
    const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
    await this.exited;
    clearTimeout(timer);
    rmSync(this.profile, { recursive: true, force: true });
  }
}

class FirefoxPage {
  constructor(browser, context) {
    this.browser = browser;
    this.context = context;
    this.hasVirtualTime = false;
    this.consoleErrors = [];
  }

  send(method, params = {}) {
    return this.browser.send(method, { context: this.context, ...params });
  }

  async load(url) {
    await this.send('browsingContext.navigate', { url, wait: 'complete' });
  }

  // The value of `expression` (awaited), through JSON.
  async evaluate(expression) {
    const answer = await this.browser.send('script.evaluate', {
      expression: `Promise.resolve(${expression}).then((value) => JSON.stringify({ value }))`,
      target: { context: this.context }, awaitPromise: true, resultOwnership: 'none',
    });
    if (answer.type === 'exception') {
      throw new Error(`${expression}: ${answer.exceptionDetails.text}`);
    }
    return JSON.parse(answer.result.value).value;
  }

  // The viewport as the screen shows it, in device pixels: a PNG.
  async screenshot() {
    const { data } = await this.send('browsingContext.captureScreenshot', { origin: 'viewport' });
    return Buffer.from(data, 'base64');
  }

  async setViewport(width, height, ratio) {
    await this.send('browsingContext.setViewport', {
      viewport: { width, height }, devicePixelRatio: ratio,
    });
  }

  // A key pressed and let go: `key` is its value (a character, or a WebDriver key code).
  async key(key) {
    await this.browser.send('input.performActions', {
      context: this.context,
      actions: [{ type: 'key', id: 'keyboard', actions: [
        { type: 'keyDown', value: key }, { type: 'keyUp', value: key }] }],
    });
  }

  close() {
    return this.send('browsingContext.close');
  }
}
