// The least of a WebSocket client (RFC 6455) that talking to a browser on 127.0.0.1 needs: text
// messages both ways, fragments, ping and close. Node 20 has no WebSocket without a flag, and
// Debian's node 18 none at all; the tests take no npm package.
import { createHash, randomBytes } from 'node:crypto';
import { connect } from 'node:net';

const GUID = '258EAFA5-E914-47DA-95CA-C5AB0DC85B11';
const TEXT = 0x1;
const CONTINUATION = 0x0;
const CLOSE = 0x8;
const PING = 0x9;
const PONG = 0xa;

export class WebSocketClient {
  // Connects to ws://127.0.0.1:PORT/PATH; `onMessage` is given each text message as a string.
  static open(url, onMessage) {
    const { hostname, port, pathname } = new URL(url);
    const key = randomBytes(16).toString('base64');
    const expected = createHash('sha1').update(key + GUID).digest('base64');
    return new Promise((resolve, reject) => {
      const socket = connect({ host: hostname, port: Number(port) });
      socket.once('error', reject);
      socket.once('connect', () => {
        socket.write(`GET ${pathname} HTTP/1.1\r\nHost: ${hostname}:${port}\r\n` +
                     'Upgrade: websocket\r\nConnection: Upgrade\r\n' +
                     `Sec-WebSocket-Key: ${key}\r\nSec-WebSocket-Version: 13\r\n\r\n`);
      });
      let head = Buffer.alloc(0);
      const onHead = (data) => {
        head = Buffer.concat([head, data]);
        const end = head.indexOf('\r\n\r\n');
        if (end < 0) return;
        socket.off('data', onHead);
        const response = head.subarray(0, end).toString('latin1');
        if (!/^HTTP\/1\.1 101/.test(response) || !response.includes(expected)) {
          socket.destroy();
          reject(new Error(`no WebSocket at ${url}: ${response.split("\r\n")[0]}`));
          return;
        }
        resolve(new WebSocketClient(socket, onMessage, head.subarray(end + 4)));
      };
      socket.on('data', onHead);
    });
  }

  constructor(socket, onMessage, rest) {
    this.socket = socket;
    this.onMessage = onMessage;
    this.buffered = Buffer.alloc(0);
    this.fragments = [];
    this.closed = new Promise((resolve) => socket.once('close', resolve));
    socket.on('data', (data) => this.receive(data));
    socket.on('error', () => {}); // ends in 'close'
    if (rest.length) this.receive(rest);
  }

  receive(data) {
    this.buffered = Buffer.concat([this.buffered, data]);
    for (;;) {
      const bytes = this.buffered;
      if (bytes.length < 2) return;
      const fin = (bytes[0] & 0x80) !== 0;
      const opcode = bytes[0] & 0x0f;
      let length = bytes[1] & 0x7f;
      let at = 2;
      if (length === 126) {
        if (bytes.length < 4) return;
        length = bytes.readUInt16BE(2);
        at = 4;
      } else if (length === 127) {
        if (bytes.length < 10) return;
        length = Number(bytes.readBigUInt64BE(2));
        at = 10;
      }
      if (bytes.length < at + length) return; // a server's frames are not masked
      const payload = bytes.subarray(at, at + length);
      this.buffered = bytes.subarray(at + length);
      if (opcode === TEXT || opcode === CONTINUATION) {
        this.fragments.push(Buffer.from(payload));
        if (fin) {
          const message = Buffer.concat(this.fragments).toString('utf8');
          this.fragments = [];
          this.onMessage(message);
        }
      } else if (opcode === PING) {
        this.frame(PONG, payload);
      } else if (opcode === CLOSE) {
        this.socket.end();
      }
    }
  }

  // A client's frames are masked, whatever their size.
  frame(opcode, payload) {
    const mask = randomBytes(4);
    let head;
    if (payload.length < 126) {
      head = Buffer.from([0x80 | opcode, 0x80 | payload.length]);
    } else if (payload.length < 0x10000) {
      head = Buffer.alloc(4);
      head[0] = 0x80 | opcode;
      head[1] = 0x80 | 126;
      head.writeUInt16BE(payload.length, 2);
    } else {
      head = Buffer.alloc(10);
      head[0] = 0x80 | opcode;
      head[1] = 0x80 | 127;
      head.writeBigUInt64BE(BigInt(payload.length), 2);
    }
    const masked = Buffer.alloc(payload.length);
    for (let i = 0; i < payload.length; ++i) masked[i] = payload[i] ^ mask[i & 3];
    this.socket.write(Buffer.concat([head, mask, masked]));
  }

  send(text) {
    this.frame(TEXT, Buffer.from(text, 'utf8'));
  }

  close() {
    if (!this.socket.destroyed) this.frame(CLOSE, Buffer.alloc(0));
    this.socket.end();
  }
}
