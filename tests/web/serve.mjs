// A static server for the built page on 127.0.0.1, as any static host would serve it: files only,
// no special headers.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.png': 'image/png', '.css': 'text/css', '.webmanifest': 'application/manifest+json',
};

// Hosts differ in how long an address they take (often 8 to 16 kB); this one takes long ones, so
// that the tests can give the page a huge message.
const LONGEST_REQUEST_HEAD = 4 * 1024 * 1024;

export function serve(folder, port = 0) {
  const options = { maxHeaderSize: LONGEST_REQUEST_HEAD };
  const server = createServer(options, async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(folder, path.endsWith('/') ? path + 'index.html' : path);
    try {
      const body = await readFile(file);
      response.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  return new Promise((resolve) => {
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}
