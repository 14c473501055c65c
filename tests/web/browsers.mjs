// The two browsers the page is tested in, behind the one interface the tests use: newPage() and
// close() of a browser; of its pages load(url), evaluate(expression), screenshot() (the viewport
// in device pixels, a PNG), setViewport(width, height, ratio), consoleErrors, close(), and
// hasVirtualTime. Chromium (browser.mjs, the DevTools Protocol) has virtual time, and more that
// only its tests use; Firefox (firefox.mjs, WebDriver BiDi) runs in real time.
import { Browser } from './browser.mjs';
import { Firefox } from './firefox.mjs';
import { startXvfb } from './xvfb.mjs';

// `settings.chromium` and `settings.firefox` name the programs. `chromiumFlags` are Chromium's;
// `webgl` asks Firefox for WebGL, which it has only on a display, here Xvfb's.
export async function launchBrowser(name, settings, { chromiumFlags = [], webgl = false } = {}) {
  if (name === 'chromium') return Browser.launch(settings.chromium, chromiumFlags);
  const xvfb = webgl ? await startXvfb() : null;
  let firefox;
  try {
    firefox = await Firefox.launch(settings.firefox, xvfb && xvfb.display);
  } catch (error) {
    if (xvfb) await xvfb.stop();
    throw error;
  }
  const close = firefox.close.bind(firefox);
  firefox.close = async () => {
    await close();
    if (xvfb) await xvfb.stop();
  };
  return firefox;
}
