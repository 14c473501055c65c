// The two ways the page draws the program's 640x400 frame on its canvas, exactly, pixel for pixel:
//
// - 2D, the default: putImageData of the changed area of a copy of the frame as R, G, B, A bytes,
//   which the program converts.
// - WebGL2 (drawing=webgl2): the frame's own 0x00RRGGBB words go up as they are, only the changed
//   area, into one RGBA texture (the bytes B, G, R, 0), and one triangle over the canvas fetches
//   each pixel and swaps B and R: no conversion, and no palette or text of its own. On a
//   software GL (SwiftShader, llvmpipe) it takes two to three times the page's main thread that
//   2D takes, and of all the browser's processes two and a half (Firefox) to ten times (Chromium),
//   as each frame is drawn and handed on in software.
//
// Both draw every frame pixel once on a canvas of 640x400 that the page scales (pixelated), so
// both show what --screenshot writes.
'use strict';

window.velumoDrawing = (function () {
  const WIDTH = 640;
  const HEIGHT = 400;

  // The smallest rectangle that holds `count` rectangles (x, y, width, height each) at heap32[at].
  function bounds(heap32, at, count) {
    let left = WIDTH;
    let top = HEIGHT;
    let right = 0;
    let bottom = 0;
    for (let i = 0; i < count; ++i) {
      const rect = at + i * 4;
      left = Math.min(left, heap32[rect]);
      top = Math.min(top, heap32[rect + 1]);
      right = Math.max(right, heap32[rect] + heap32[rect + 2]);
      bottom = Math.max(bottom, heap32[rect + 1] + heap32[rect + 3]);
    }
    return { left, top, width: right - left, height: bottom - top };
  }

  function canvas2d(canvas) {
    // Desynchronized: the canvas goes to the screen without waiting for the page's own frames,
    // which in Chromium takes about a third of the main thread's drawing time away.
    const context = canvas.getContext('2d', { alpha: false, desynchronized: true });
    if (context === null) return null;
    let picture = null;
    return {
      kind: '2d',
      renderer: '',
      takesFrameWords: false,
      // `pixels` is the whole frame as R, G, B, A bytes at heapU8[pixels].
      draw(heapU8, pixels, heap32, rectsAt, count) {
        if (picture === null || picture.data.buffer !== heapU8.buffer || picture.at !== pixels) {
          // The program's memory grew (a new buffer) or this is the first frame.
          picture = new ImageData(new Uint8ClampedArray(heapU8.buffer, pixels, WIDTH * HEIGHT * 4),
                                  WIDTH, HEIGHT);
          picture.at = pixels;
        }
        // One copy of the rectangles' bounds costs less than a copy of each: a message frame has
        // dozens of small ones.
        const area = bounds(heap32, rectsAt, count);
        if (count > 0) {
          context.putImageData(picture, 0, 0, area.left, area.top, area.width, area.height);
        }
      },
      rgba() {
        return context.getImageData(0, 0, WIDTH, HEIGHT).data;
      },
      picture() {
        return canvas;
      },
    };
  }

  const VERTICES = `#version 300 es
    // One triangle that covers the canvas: (-1, -1), (3, -1), (-1, 3).
    void main() {
      gl_Position = vec4(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1),
                         0.0, 1.0);
    }`;
  const PIXELS = `#version 300 es
    precision highp float;
    uniform highp sampler2D frame;
    out vec4 colour;
    void main() {
      // The texture's rows are the frame's, from the top; the canvas counts from the bottom.
      ivec2 at = ivec2(gl_FragCoord.xy);
      vec4 word = texelFetch(frame, ivec2(at.x, ${HEIGHT - 1} - at.y), 0);
      colour = vec4(word.b, word.g, word.r, 1.0);  // 0x00RRGGBB in memory is B, G, R, 0
    }`;

  function webgl2(canvas) {
    // The drawing buffer is kept after it is shown: otherwise what reads the canvas outside a
    // frame of ours (toDataURL, toBlob, the browser's own "save image") gets it cleared, black in
    // Firefox. What this costs is a copy of the 640x400 buffer for each frame drawn.
    const settings = {
      alpha: false, antialias: false, depth: false, stencil: false, premultipliedAlpha: false,
      preserveDrawingBuffer: true, powerPreference: 'low-power', desynchronized: true,
    };
    const gl = canvas.getContext('webgl2', settings);
    if (gl === null) return null;
    let last = null; // the heap and place of the frame drawn last
    let whole = true; // the next draw uploads the whole frame: the first, or after a lost context

    function compile(type, source) {
      const shader = gl.createShader(type);
      gl.shaderSource(shader, source);
      gl.compileShader(shader);
      return shader;
    }
    // Everything the context holds; again after the browser has lost and restored it.
    function prepare() {
      const program = gl.createProgram();
      gl.attachShader(program, compile(gl.VERTEX_SHADER, VERTICES));
      gl.attachShader(program, compile(gl.FRAGMENT_SHADER, PIXELS));
      gl.linkProgram(program);
      if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return false;
      gl.useProgram(program);
      gl.bindVertexArray(gl.createVertexArray());
      gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
      gl.texStorage2D(gl.TEXTURE_2D, 1, gl.RGBA8, WIDTH, HEIGHT);
      // A rectangle of the frame is read out of the whole frame's rows.
      gl.pixelStorei(gl.UNPACK_ROW_LENGTH, WIDTH);
      gl.pixelStorei(gl.UNPACK_ALIGNMENT, 4);
      gl.pixelStorei(gl.PACK_ALIGNMENT, 4);
      gl.viewport(0, 0, WIDTH, HEIGHT);
      return gl.getError() === gl.NO_ERROR;
    }
    if (!prepare()) return null;

    function upload(heapU8, pixels, area) {
      const from = pixels + (area.top * WIDTH + area.left) * 4;
      gl.texSubImage2D(gl.TEXTURE_2D, 0, area.left, area.top, area.width, area.height, gl.RGBA,
                       gl.UNSIGNED_BYTE, heapU8, from);
    }
    canvas.addEventListener('webglcontextlost', (event) => event.preventDefault());
    canvas.addEventListener('webglcontextrestored', () => {
      whole = true;
      if (!prepare() || last === null || last.heapU8.byteLength === 0) return;
      upload(last.heapU8, last.pixels, { left: 0, top: 0, width: WIDTH, height: HEIGHT });
      whole = false;
      gl.drawArrays(gl.TRIANGLES, 0, 3);
    });

    const about = gl.getExtension('WEBGL_debug_renderer_info');
    return {
      kind: 'webgl2',
      renderer: gl.getParameter(about ? about.UNMASKED_RENDERER_WEBGL : gl.RENDERER),
      takesFrameWords: true,
      // `pixels` is the whole frame as 0x00RRGGBB words at heapU8[pixels].
      draw(heapU8, pixels, heap32, rectsAt, count) {
        last = { heapU8, pixels };
        if (gl.isContextLost()) return;
        if (whole) {
          upload(heapU8, pixels, { left: 0, top: 0, width: WIDTH, height: HEIGHT });
          whole = false;
        } else {
          if (count === 0) return;
          upload(heapU8, pixels, bounds(heap32, rectsAt, count));
        }
        gl.drawArrays(gl.TRIANGLES, 0, 3);
      },
      // What the canvas shows, read back from a drawing of the texture: rows from the top.
      rgba() {
        gl.drawArrays(gl.TRIANGLES, 0, 3);
        const upward = new Uint8Array(WIDTH * HEIGHT * 4);
        gl.readPixels(0, 0, WIDTH, HEIGHT, gl.RGBA, gl.UNSIGNED_BYTE, upward);
        const rows = new Uint8ClampedArray(upward.length);
        const stride = WIDTH * 4;
        for (let y = 0; y < HEIGHT; ++y) {
          rows.set(upward.subarray((HEIGHT - 1 - y) * stride, (HEIGHT - y) * stride), y * stride);
        }
        return rows;
      },
      picture() {
        return canvas;
      },
    };
  }

  // 2D, or WebGL2 if `wantsWebgl2` and the browser has it. A canvas that has a context of one kind
  // cannot have the other, so a WebGL2 that fails after its context was made leaves a fresh canvas
  // in its place; `replaced` is told of it.
  function start(canvas, wantsWebgl2, replaced) {
    if (wantsWebgl2) {
      const drawing = webgl2(canvas);
      if (drawing !== null) return drawing;
    }
    let target = canvas;
    if (canvas.getContext('2d', { alpha: false, desynchronized: true }) === null) {
      target = canvas.cloneNode(false);
      canvas.replaceWith(target);
      replaced(target);
    }
    return canvas2d(target);
  }

  return { start, WIDTH, HEIGHT };
})();
