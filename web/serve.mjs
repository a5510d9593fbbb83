// Serves the built page: node web/serve.mjs [DIR] [PORT] [HOST]
// Binds to 127.0.0.1 unless HOST says otherwise (0.0.0.0 lets a phone on the same network open it).
// Port 0 picks a free port; the first line printed is the page's address.
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { extname, join, resolve, sep } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json', '.ico': 'image/x-icon',
};

export function serve(dir, port = 8080, host = '127.0.0.1') {
  const root = resolve(dir);
  const server = createServer((req, res) => {
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end('bad address');
      return;
    }
    if (path === '/') path = '/emberfield.html';
    const file = resolve(join(root, path));
    // Only files inside the build folder are served.
    if (file !== root && !file.startsWith(root + sep)) {
      res.writeHead(403).end('forbidden');
      return;
    }
    let info;
    try { info = statSync(file); } catch { info = null; }
    if (!info || !info.isFile()) {
      res.writeHead(404).end('not found');
      return;
    }
    res.writeHead(200, {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      'Content-Length': info.size,
      'Cache-Control': 'no-cache',
    });
    if (req.method === 'HEAD') { res.end(); return; }
    createReadStream(file).pipe(res);
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => ok(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [dir = 'build-web', port = '8080', host = process.env.HOST || '127.0.0.1'] = process.argv.slice(2);
  try {
    statSync(join(dir, 'emberfield.html'));
  } catch {
    console.error(`serve: no ${join(dir, 'emberfield.html')}; build it first with: make web`);
    process.exit(1);
  }
  const server = await serve(dir, Number(port), host);
  const { port: bound } = server.address();
  console.log(`http://${host === '0.0.0.0' ? '127.0.0.1' : host}:${bound}/emberfield.html`);
  console.log('Serving the web build; Ctrl+C stops.');
}
