// Serves the built site: node web/serve.mjs [BUILD_DIR] [PORT] [HOST]
// Serves BUILD_DIR/site (web/site.mjs writes it; BUILD_DIR itself when it has none). Binds to 127.0.0.1
// unless HOST says otherwise; with 0.0.0.0 it also prints the addresses a phone on the same network
// opens. Port 0 picks a free port; the first line printed is the page's address.
//
// Files go out as their brotli or gzip copy when the browser takes one. Every answer has an ETag
// (a repeat request with If-None-Match gets 304 and no body); files named by their content
// (name.<12 hex>.ext) may be kept for a year, the others are revalidated each time.
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { networkInterfaces } from 'node:os';
import { extname, join, resolve, sep } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json', '.ico': 'image/x-icon',
  '.webmanifest': 'application/manifest+json', '.ogg': 'audio/ogg', '.wav': 'audio/wav', '.svg': 'image/svg+xml',
};
const VERSIONED = /\.[0-9a-f]{12}\.[a-z0-9]+$/;

const fileInfo = (file) => {
  try {
    const info = statSync(file);
    return info.isFile() ? info : null;
  } catch {
    return null;
  }
};

// The site folder of a build folder (the build folder itself for a plain page).
export function siteRoot(dir) {
  const site = join(dir, 'site');
  return fileInfo(join(site, 'emberfield.html')) ? site : dir;
}

// The encodings a request accepts, best first ("br", "gzip"), leaving out those with q=0.
function acceptedEncodings(header) {
  const out = [];
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (q && Number(q.slice(2)) === 0) continue;
    if (name === 'br' || name === 'gzip') out.push(name);
  }
  return out.sort((a, b) => (a === 'br' ? -1 : b === 'br' ? 1 : 0));
}

// options.onSent(path, bytes): called after each answer with the bytes that went over the wire
// (headers included); the web test adds up a visit's transfer with it.
export function serve(dir, port = 8080, host = '127.0.0.1', options = {}) {
  const root = resolve(siteRoot(dir));
  const server = createServer((req, res) => {
    const socket = req.socket;
    const before = socket.bytesWritten;
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end('bad address');
      return;
    }
    if (options.onSent) res.on('finish', () => options.onSent(path, socket.bytesWritten - before));
    if (path === '/') path = '/emberfield.html';
    const file = resolve(join(root, path));
    // Only files inside the site folder are served.
    if (file !== root && !file.startsWith(root + sep)) {
      res.writeHead(403).end('forbidden');
      return;
    }
    const info = fileInfo(file);
    if (!info) {
      res.writeHead(404).end('not found');
      return;
    }
    let body = file, size = info.size, encoding = null;
    for (const e of acceptedEncodings(req.headers['accept-encoding'])) {
      const packed = fileInfo(`${file}.${e === 'br' ? 'br' : 'gz'}`);
      if (packed && packed.mtimeMs >= info.mtimeMs) {
        body = `${file}.${e === 'br' ? 'br' : 'gz'}`;
        size = packed.size;
        encoding = e;
        break;
      }
    }
    const etag = `"${info.size.toString(36)}-${Math.floor(info.mtimeMs).toString(36)}${encoding ? `-${encoding}` : ''}"`;
    const headers = {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      'Cache-Control': VERSIONED.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
      ETag: etag,
      Vary: 'Accept-Encoding',
    };
    const tags = String(req.headers['if-none-match'] || '').split(',').map((t) => t.trim().replace(/^W\//, ''));
    if (tags.includes(etag) || tags.includes('*')) {
      res.writeHead(304, headers).end();
      return;
    }
    if (encoding) headers['Content-Encoding'] = encoding;
    headers['Content-Length'] = size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') { res.end(); return; }
    createReadStream(body).pipe(res);
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => ok(server));
  });
}

// The machine's addresses on its networks (what a phone beside it can reach).
function networkAddresses() {
  return Object.values(networkInterfaces()).flat()
    .filter((a) => a && a.family === 'IPv4' && !a.internal).map((a) => a.address);
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [dir = 'build-web', port = '8080', host = process.env.HOST || '127.0.0.1'] = process.argv.slice(2);
  if (!fileInfo(join(siteRoot(dir), 'emberfield.html'))) {
    console.error(`serve: no ${join(dir, 'site', 'emberfield.html')}; build it first with: make web`);
    process.exit(1);
  }
  const server = await serve(dir, Number(port), host);
  const { port: bound } = server.address();
  const wide = host === '0.0.0.0' || host === '::';
  console.log(`http://${wide ? '127.0.0.1' : host}:${bound}/emberfield.html`);
  if (wide) {
    const lan = networkAddresses();
    if (lan.length) {
      for (const a of lan) console.log(`On a phone on the same network open: http://${a}:${bound}/emberfield.html`);
      console.log('(Over plain http a phone plays the game but cannot install it or keep it offline: browsers\n' +
                  ' allow service workers only on https or on this machine itself.)');
    } else {
      console.log('This machine has no network address a phone could reach.');
    }
  }
  console.log('Serving the web build; Ctrl+C stops.');
}
