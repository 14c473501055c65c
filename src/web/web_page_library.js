// The program's calls to the page (src/web/page_bridge.hpp): each is handed to the page's script
// (web/velumo-page.js), which puts itself on Module.page before the program starts.
mergeInto(LibraryManager.library, {
  velumo_page_start_drawing: function (webgl2) {
    return Module.page.startDrawing(webgl2 !== 0) ? 1 : 0;
  },
  velumo_page_draw: function (pixels, rects, count) {
    Module.page.draw(HEAPU8, pixels, HEAP32, rects >> 2, count);
  },
  velumo_page_bell: function () {
    Module.page.bell();
  },
  velumo_page_hidden_since_asked: function () {
    return Module.page.hiddenSinceAsked() ? 1 : 0;
  },
  // A message to itself comes back before any timer: the browser draws and takes events
  // in between, without the few milliseconds a timer of zero costs.
  velumo_page_yield__deps: ['$Asyncify'],
  velumo_page_yield: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.yieldThen(wakeUp);
    });
  },
  velumo_page_layout: function (scale, fill, aspect43, fullscreen) {
    Module.page.layout(scale, fill !== 0, aspect43 !== 0, fullscreen !== 0);
  },
  velumo_page_usage_error: function (line, field) {
    Module.page.usageError(UTF8ToString(line), UTF8ToString(field));
  },
  velumo_page_clock_read: function (hours, minutes, seconds, hundredths) {
    Module.page.clockRead(hours, minutes, seconds, hundredths);
  },
  velumo_page_key_reached: function (recordedKey, givenHanded) {
    Module.page.keyReached(UTF8ToString(recordedKey), givenHanded);
  },
  velumo_page_ended: function (dump, errorNumber) {
    Module.page.ended(UTF8ToString(dump), errorNumber);
  },
});
