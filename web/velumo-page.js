// The page around the program (velumo.js, velumo.wasm): the canvas and its size, keys and touch,
// the bell, full screen and the wake lock it holds, the screenshot, a link to the run, the service
// worker, and the start (at once, or at the Start button where the system asks for reduced
// motion). The form and the address it edits are web/velumo-form.js. The program calls in through
// Module.page (src/web/web_page_library.js); the drawing itself is web/velumo-drawing.js.
'use strict';

(function () {
  const WIDTH = 640;
  const HEIGHT = 400;
  const BELL_HZ = 2000;
  const BELL_SECONDS = 0.1;
  const BELL_FADE_SECONDS = 0.002;
  const BELL_LOUDNESS = 0.2;
  const LONG_PRESS_MS = 600;

  const stage = document.getElementById('stage');
  let canvas = document.getElementById('screen');
  let drawing = null; // velumoDrawing's WebGL2 or 2D, once the program has asked for it
  const status = document.getElementById('status');
  const muteButton = document.getElementById('mute');

  // What the page's tests read (tests/web): the run's state, its dump and the bell's count.
  const debug = {
    state: 'starting', // or waiting-for-start; then running, ended or usage-error
    drawing: '', // webgl2 or 2d
    renderer: '', // WebGL's renderer
    usageLine: '',
    dump: '',
    errorNumber: 0,
    bells: 0,
    framesDrawn: 0,
    pixelsPerFramePixel: 0, // device pixels, across
    fittedFor: '', // the viewport the picture was last fitted to: WIDTHxHEIGHT@RATIO
    firstFrameMs: null, // from the start of the page's loading
    endedMs: null,
    // The canvas's pixels as R, G, B, A bytes in base64.
    canvasRGBA() {
      const bytes = drawing.rgba();
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      }
      return btoa(text);
    },
  };
  window.velumoPage = debug;

  function showStatus(text, isError) {
    status.textContent = text;
    status.classList.toggle('error', !!isError);
  }

  // ---- Size: each frame pixel a whole number of device pixels, the most that fit (a CSS pixel
  // is devicePixelRatio device pixels, 1.25 or 2 as often as 1, so whole CSS pixels would give
  // frame pixels of 2 and 3 device pixels side by side). scale=N asks for N device pixels, as
  // many as the window's screen pixels, and gets fewer where N does not fit. Where not even one
  // fits (a small phone), the whole picture is reduced smoothly; scale=fill fills the room. 4:3
  // makes rows 1.2 times as tall as columns are wide, so its rows differ by a device pixel unless
  // the scale is a multiple of 5, as in the window.
  const layout = { scale: 0, fill: false, aspect43: false };
  // A place for the picture's corner, in CSS pixels, at or before `deviceOffset` device pixels,
  // that is whole in both: centred by the browser, an odd margin would put the picture's edges
  // between device pixels, and a browser that places boxes on whole CSS pixels (Chromium with an
  // emulated pixel ratio) would move it by one.
  function wholePixelsPlace(deviceOffset, ratio) {
    let step = 1; // CSS pixels
    while (step < 100 && Math.abs(step * ratio - Math.round(step * ratio)) > 1e-6) ++step;
    const deviceStep = Math.round(step * ratio);
    return (Math.floor(deviceOffset / deviceStep) * deviceStep) / ratio;
  }
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    // The heading and the bar give the picture the rest of the window, but never less than the
    // height of one device pixel a frame pixel where the window has it (a phone held sideways):
    // the page then scrolls to them instead.
    const needed = (HEIGHT * (layout.aspect43 ? 1.2 : 1)) / ratio;
    stage.style.minHeight = Math.min(window.innerHeight, needed) + 'px';
    const room = document.fullscreenElement === stage
      ? { width: window.innerWidth, height: window.innerHeight }
      : stage.getBoundingClientRect();
    // In device pixels; layout's own rounding may leave a whole room a hair short.
    const roomWidth = Math.floor(room.width * ratio + 0.01);
    const roomHeight = Math.floor(room.height * ratio + 0.01);
    const shape = layout.aspect43 ? 1.2 : 1;
    const most = Math.min(roomWidth / WIDTH, roomHeight / (HEIGHT * shape));
    let factor = layout.fill ? most : Math.floor(most);
    if (!layout.fill && layout.scale > 0) factor = Math.min(factor, layout.scale);
    const reduced = factor < 1;
    if (reduced) factor = most;
    const width = Math.min(roomWidth, Math.round(WIDTH * factor));
    const height = Math.min(roomHeight, Math.round(HEIGHT * shape * factor));
    canvas.style.width = width / ratio + 'px';
    canvas.style.height = height / ratio + 'px';
    canvas.style.left = wholePixelsPlace((roomWidth - width) / 2, ratio) + 'px';
    canvas.style.top = wholePixelsPlace((roomHeight - height) / 2, ratio) + 'px';
    canvas.classList.toggle('reduced', reduced);
    debug.pixelsPerFramePixel = factor;
    debug.fittedFor = window.innerWidth + 'x' + window.innerHeight + '@' + ratio;
  }
  // The room changes with the window, a rotation, the bar below the picture (its status line),
  // full screen and the pixel ratio (zoom, another screen).
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  if (window.ResizeObserver) new ResizeObserver(fit).observe(stage);
  function fitOnRatioChange() {
    const query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    query.addEventListener('change', () => {
      fit();
      fitOnRatioChange();
    }, { once: true });
  }
  fitOnRatioChange();

  // ---- Drawing: the composed frame, only its changed rectangles.
  function startDrawing(webgl2) {
    drawing = velumoDrawing.start(canvas, webgl2, (fresh) => {
      canvas = fresh;
      listenToTouch(canvas);
      fit();
    });
    debug.drawing = drawing.kind;
    debug.renderer = drawing.renderer;
    return drawing.takesFrameWords;
  }
  function draw(heapU8, pixels, heap32, rectsAt, count) {
    drawing.draw(heapU8, pixels, heap32, rectsAt, count);
    if (debug.firstFrameMs === null) debug.firstFrameMs = performance.now();
    debug.framesDrawn++;
  }

  // ---- Sound: the browser allows it only after a gesture; a beep while one sounds adds none.
  let audio = null;
  let muted = localStorage.getItem('velumo-muted') === '1';
  let bellEndsAt = 0;
  function showMute() {
    muteButton.textContent = muted ? 'Sound: off' : 'Sound: on';
    muteButton.setAttribute('aria-pressed', muted ? 'true' : 'false');
  }
  showMute();
  function allowSound() {
    if (audio !== null) return;
    const AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (AudioContextType) audio = new AudioContextType();
  }
  function bell() {
    const now = performance.now();
    if (now < bellEndsAt) return;
    bellEndsAt = now + BELL_SECONDS * 1000;
    debug.bells++;
    if (audio === null || muted) return;
    const start = audio.currentTime;
    const tone = audio.createOscillator();
    const gain = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = BELL_HZ;
    gain.gain.setValueAtTime(0, start);
    gain.gain.linearRampToValueAtTime(BELL_LOUDNESS, start + BELL_FADE_SECONDS);
    gain.gain.setValueAtTime(BELL_LOUDNESS, start + BELL_SECONDS - BELL_FADE_SECONDS);
    gain.gain.linearRampToValueAtTime(0, start + BELL_SECONDS);
    tone.connect(gain).connect(audio.destination);
    tone.start(start);
    tone.stop(start + BELL_SECONDS);
  }
  muteButton.addEventListener('click', () => {
    muted = !muted;
    localStorage.setItem('velumo-muted', muted ? '1' : '0');
    showMute();
  });

  // ---- A hidden page stands still instead of catching up when it comes back.
  let wasHidden = document.hidden;
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) wasHidden = true;
  });
  function hiddenSinceAsked() {
    const hidden = document.hidden || wasHidden;
    wasHidden = false;
    return hidden;
  }

  // ---- Yielding to the browser without a timer's delay.
  const channel = new MessageChannel();
  let wakeUps = [];
  channel.port1.onmessage = () => {
    const waiting = wakeUps;
    wakeUps = [];
    for (const wakeUp of waiting) wakeUp();
  };
  function yieldThen(wakeUp) {
    wakeUps.push(wakeUp);
    channel.port2.postMessage(0);
  }

  // ---- Full screen and the screenshot.
  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(() => {});
    }
    canvas.focus();
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  document.getElementById('screenshot').addEventListener('click', () => {
    if (drawing === null) return; // nothing drawn yet: a usage error, or still loading
    drawing.picture().toBlob((blob) => {
      const link = document.createElement('a');
      const stamp = new Date().toISOString().replace(/[:.]/g, '-');
      link.href = URL.createObjectURL(blob);
      link.download = 'velumo-' + stamp + '.png';
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, 'image/png');
  });

  // ---- Keys: everything typed outside the form goes to the program.
  let programReady = false;
  function sendKey(key, code, flags) {
    if (!programReady || debug.state !== 'running') return;
    Module.ccall('velumo_web_key', null, ['string', 'string', 'number'], [key, code, flags]);
  }
  function isBrowserKey(event) {
    // Reloading, the developer tools and the like stay the browser's.
    if (event.key === 'F5' || event.key === 'F12') return true;
    return (event.ctrlKey || event.metaKey) && /^[rRwWtTlL]$/.test(event.key) && !event.altKey;
  }
  // A page may go full screen only in answer to a gesture: ?fullscreen waits for the first.
  let fullscreenWanted = false;
  function firstGesture() {
    allowSound();
    if (fullscreenWanted && !document.fullscreenElement) toggleFullscreen();
    fullscreenWanted = false;
  }
  document.addEventListener('keydown', (event) => {
    if (event.key !== 'F11' && !(event.altKey && event.key === 'Enter')) firstGesture();
    const target = event.target;
    const pressable = target instanceof HTMLButtonElement ||
                      (target instanceof HTMLElement && target.localName === 'summary');
    if (target instanceof HTMLInputElement || target instanceof HTMLSelectElement ||
        (pressable && (event.key === 'Enter' || event.key === ' '))) {
      return;
    }
    if (event.key === 'F11' || (event.altKey && event.key === 'Enter')) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
      return;
    }
    if (isBrowserKey(event)) return;
    event.preventDefault();
    const flags = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
                  (event.isComposing || event.keyCode === 229 ? 8 : 0);
    sendKey(event.key, event.code, flags);
  });
  document.addEventListener('pointerdown', firstGesture);

  // ---- Touch: a tap is a key (a fresh cycle), a long press ends the run.
  let pressTimer = null;
  function listenToTouch(element) {
    element.addEventListener('touchstart', (event) => {
      event.preventDefault();
      firstGesture();
      clearTimeout(pressTimer);
      pressTimer = setTimeout(() => {
        pressTimer = null;
        sendKey('q', 'KeyQ', 0);
      }, LONG_PRESS_MS);
    }, { passive: false });
    element.addEventListener('touchend', (event) => {
      event.preventDefault();
      if (pressTimer === null) return; // the long press has ended the run already
      clearTimeout(pressTimer);
      pressTimer = null;
      sendKey(' ', 'Space', 0);
    }, { passive: false });
    element.addEventListener('touchcancel', () => {
      clearTimeout(pressTimer);
      pressTimer = null;
    });
  }
  listenToTouch(canvas);

  // ---- The form (web/velumo-form.js): Restart loads the address the form stands for. Its
  // options open and close below the picture, which then has another room to fit.
  velumoForm.start(() => location.reload());
  document.getElementById('more-options').addEventListener('toggle', fit);

  // Every button hands the keys back to the picture, so that Space starts a fresh cycle rather
  // than pressing the button again.
  for (const button of document.querySelectorAll('#bar > button, #bar summary')) {
    button.addEventListener('click', () => canvas.focus());
  }

  // ---- A link to this run: its address with the clock readings the run has had so far and the
  // keys that have reached the machine so far (each with the step of the machine it reached it at,
  // src/web/recorded_keys.hpp), which reproduce it up to now.
  const runSearch = location.search;
  const clockReadings = [];
  const keysReached = [];
  let givenKeysHanded = 0; // of the address's own keys=, which are among those reached
  debug.link = () => velumoForm.linkTo(
    runSearch, velumoForm.givesClock(runSearch) ? null : clockReadings, keysReached,
    givenKeysHanded);
  document.getElementById('copy-link').addEventListener('click', () => {
    const link = debug.link();
    debug.copiedLink = link;
    const copied = navigator.clipboard ? navigator.clipboard.writeText(link) : Promise.reject();
    copied.then(() => showStatus('The link to this run is copied.'),
                () => showStatus('The link to this run: ' + link));
  });

  // ---- A screen kept awake while the run is shown full screen; let go when the page is hidden,
  // leaves full screen or the run ends (a hidden page loses it anyway, and asks again when shown).
  let wakeLock = null; // the request, then its sentinel's promise
  debug.wakeLock = 'none'; // or held, released, refused
  function holdWakeLock() {
    const wanted = document.fullscreenElement !== null && !document.hidden &&
                   debug.state === 'running';
    if (wanted && wakeLock === null && navigator.wakeLock) {
      const request = navigator.wakeLock.request('screen').then((sentinel) => {
        debug.wakeLock = 'held';
        sentinel.addEventListener('release', () => {
          debug.wakeLock = 'released';
          if (wakeLock === request) wakeLock = null;
        });
        return sentinel;
      }, (why) => {
        debug.wakeLock = 'refused';
        console.warn('velumo: the screen may go dark: ' + why);
        return null;
      });
      wakeLock = request;
    } else if (!wanted && wakeLock !== null) {
      const letGo = wakeLock;
      wakeLock = null;
      letGo.then((sentinel) => sentinel && sentinel.release());
    }
  }
  document.addEventListener('fullscreenchange', holdWakeLock);
  document.addEventListener('visibilitychange', holdWakeLock);

  // ---- Offline: the service worker keeps the page's files once it has been seen.
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('velumo-sw.js').catch((why) => {
      console.warn('velumo: the page will not work offline: ' + why);
    });
  }

  // ---- The program's calls.
  const page = {
    startDrawing,
    draw,
    bell,
    hiddenSinceAsked,
    yieldThen,
    layout(scale, fill, aspect43, fullscreen) {
      fullscreenWanted = fullscreen;
      layout.scale = scale;
      layout.fill = fill;
      layout.aspect43 = aspect43;
      fit();
      debug.state = 'running';
      showStatus('Running: the keys go to the picture.');
      canvas.focus();
      holdWakeLock();
    },
    usageError(line, field) {
      debug.state = 'usage-error';
      debug.usageLine = line;
      showStatus(line, true);
      const marked = velumoForm.markField(field);
      if (marked) marked.focus();
    },
    keyReached(recordedKey, givenHanded) {
      keysReached.push(recordedKey);
      givenKeysHanded = givenHanded;
    },
    clockRead(hours, minutes, seconds, hundredths) {
      const two = (n) => String(n).padStart(2, '0');
      clockReadings.push(`${two(hours)}:${two(minutes)}:${two(seconds)}.${two(hundredths)}`);
    },
    ended(dump, errorNumber) {
      debug.dump = dump;
      debug.errorNumber = errorNumber;
      debug.endedMs = performance.now();
      debug.state = 'ended';
      showStatus('The run has ended. Restart runs it again.');
      holdWakeLock();
    },
  };

  // Opened as a file, the page may not load the program: browsers fetch nothing from file://.
  if (location.protocol === 'file:') {
    showStatus('Opened as a file, the browser does not load the program (velumo.wasm): serve this ' +
               'folder from any web server, for example python3 -m http.server.', true);
  }

  // The program's settings (velumo.js reads these when it loads).
  window.Module = {
    arguments: [location.search],
    page,
    onRuntimeInitialized() {
      programReady = true;
    },
    onAbort(what) {
      debug.state = 'aborted';
      if (location.protocol !== 'file:') showStatus('The program stopped: ' + what, true);
    },
    print(text) {
      console.log(text);
    },
    printErr(text) {
      console.warn(text);
    },
  };
  fit();

  // ---- The program starts at once, unless the system asks for reduced motion: then the picture,
  // which flickers, waits for the Start button (the address's `start` starts it all the same).
  function startProgram() {
    startButton.hidden = true;
    const script = document.createElement('script');
    script.src = 'velumo.js';
    document.body.appendChild(script);
  }
  const startButton = document.getElementById('start');
  const reducedMotion = window.matchMedia && matchMedia('(prefers-reduced-motion: reduce)').matches;
  if (reducedMotion && !velumoForm.has(runSearch, 'start')) {
    debug.state = 'waiting-for-start';
    showStatus('Your system asks for reduced motion, and the picture flickers: Start shows it.');
    startButton.hidden = false;
    startButton.addEventListener('click', () => {
      startProgram();
      canvas.focus();
    });
    startButton.focus();
  } else {
    startProgram();
  }
})();
