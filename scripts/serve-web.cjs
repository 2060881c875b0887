#!/usr/bin/env node
// A static server of the web page (build-web/site/, made by scripts/build-web), as a
// host should serve it:
//   - only the files of that folder (no listing, nothing above it, no dot files);
//   - the precompressed copy beside a file (NAME.br, NAME.gz) when the browser
//     takes that encoding, with "Vary: Accept-Encoding";
//   - files named by their content's hash (game.1a2b3c4d5e6f.wasm) cached for a
//     year as immutable, the rest (index.html, sw.js, the manifest) "no-cache";
//   - byte ranges of the files sent uncompressed (the video element asks for them).
//
//   node scripts/serve-web.cjs [DIR] [--port N] [--host ADDRESS]
// DIR defaults to build-web/site beside this script's folder; port 8000, host
// 127.0.0.1 (give --host 0.0.0.0 for a phone on the same network).
// The browser test serves the page with createServer() of this file.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webm': 'video/webm',
  '.webmanifest': 'application/manifest+json', '.json': 'application/json',
};
const hashed = /\.[0-9a-f]{12}\.[a-z0-9]+$/;

function fileOf(dir, pathname) {
  let name;
  try {
    name = decodeURIComponent(pathname);
  } catch (e) {
    return null;
  }
  if (name.endsWith('/')) name += 'index.html';
  const parts = name.split('/').filter(Boolean);
  if (parts.some((p) => p.startsWith('.') || p.includes('\\') || p.includes('\0'))) return null;
  const file = path.join(dir, ...parts);
  if (!file.startsWith(dir + path.sep)) return null;
  try {
    return fs.statSync(file).isFile() ? file : null;
  } catch (e) {
    return null;
  }
}

// The encodings the browser takes, by its Accept-Encoding ("br;q=0" refuses one).
function accepted(header) {
  const ok = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => /^\s*q=([\d.]+)/.exec(p)).find(Boolean);
    if (name && (!q || Number(q[1]) > 0)) ok.add(name);
  }
  return ok;
}

function createServer(root) {
  const dir = path.resolve(root);
  return http.createServer((req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' });
      res.end();
      return;
    }
    const file = fileOf(dir, new URL(req.url, 'http://x').pathname);
    if (!file) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found\n');
      return;
    }
    const ext = path.extname(file);
    const headers = {
      'Content-Type': types[ext] || 'application/octet-stream',
      'Cache-Control': hashed.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
      'X-Content-Type-Options': 'nosniff',
    };
    let send = file;
    const compressed = ext !== '.gz' && ext !== '.br' && ['.br', '.gz'].some((e) => fs.existsSync(file + e));
    if (compressed) {
      headers.Vary = 'Accept-Encoding';
      const ok = accepted(req.headers['accept-encoding']);
      if (ok.has('br') && fs.existsSync(file + '.br')) {
        send = file + '.br';
        headers['Content-Encoding'] = 'br';
      } else if (ok.has('gzip') && fs.existsSync(file + '.gz')) {
        send = file + '.gz';
        headers['Content-Encoding'] = 'gzip';
      }
    }
    const size = fs.statSync(send).size;
    let status = 200, start = 0, end = size - 1;
    const range = !headers['Content-Encoding'] && /^bytes=(\d*)-(\d*)$/.exec(req.headers.range || '');
    if (!headers['Content-Encoding']) headers['Accept-Ranges'] = 'bytes';
    if (range && (range[1] !== '' || range[2] !== '')) {
      if (range[1] === '') start = Math.max(0, size - Number(range[2]));
      else {
        start = Number(range[1]);
        if (range[2] !== '') end = Math.min(Number(range[2]), size - 1);
      }
      if (start >= size || start > end) {
        res.writeHead(416, { 'Content-Range': `bytes */${size}` });
        res.end();
        return;
      }
      status = 206;
      headers['Content-Range'] = `bytes ${start}-${end}/${size}`;
    }
    headers['Content-Length'] = String(end - start + 1);
    res.writeHead(status, headers);
    if (req.method === 'HEAD' || size === 0) {
      res.end();
      return;
    }
    fs.createReadStream(send, { start, end }).pipe(res);
  });
}

module.exports = { createServer };

if (require.main === module) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const at = args.indexOf(name);
    if (at < 0) return fallback;
    const value = args[at + 1];
    args.splice(at, 2);
    return value;
  };
  const port = Number(option('--port', '8000'));
  const host = option('--host', '127.0.0.1');
  const dir = path.resolve(args[0] || path.join(__dirname, '..', 'build-web', 'site'));
  if (!fs.existsSync(path.join(dir, 'index.html'))) {
    console.error(`serve-web: no index.html in ${dir} (scripts/build-web makes the page)`);
    process.exit(1);
  }
  createServer(dir).listen(port, host, () => console.log(`serve-web: ${dir} at http://${host}:${port}/`));
}
