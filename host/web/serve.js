// Serves the page's folder on 127.0.0.1 for watching it and for its tests. Usage:
//   node serve.js DIR [PORT]      (PORT 0 or none: any free port; the address is printed)
//
// Files go compressed to a browser that takes it (brotli, else gzip), each compressed once and
// kept while the file is unchanged. The page is isolated from other origins, so that it may share
// memory with its audio worklet.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const Types = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.data': 'application/octet-stream', '.png': 'image/png', '.svg': 'image/svg+xml',
};
// PNG files are compressed already.
const Compressible = new Set(['.html', '.js', '.wasm', '.data', '.svg']);

const Encoders = {
    br: (body) => zlib.brotliCompressSync(body, {
        params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 9,
                  [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length },
    }),
    gzip: (body) => zlib.gzipSync(body, { level: 9 }),
};

// The encoding to send for an Accept-Encoding header, or null.
function chooseEncoding(accepted) {
    const names = (accepted || '').split(',').map((part) => {
        const [name, ...rest] = part.trim().split(';');
        const q = rest.map((p) => p.trim()).find((p) => p.startsWith('q='));
        return { name: name.trim().toLowerCase(), q: q ? Number(q.slice(2)) : 1 };
    }).filter((entry) => entry.q > 0);
    for (const encoding of Object.keys(Encoders))
        if (names.some((entry) => entry.name === encoding)) return encoding;
    return null;
}

const cache = new Map(); // file and encoding -> { mtimeMs, body }

function encoded(file, stat, body, encoding) {
    const key = file + '\0' + encoding;
    const kept = cache.get(key);
    if (kept && kept.mtimeMs === stat.mtimeMs && kept.size === stat.size) return kept.body;
    const compressed = Encoders[encoding](body);
    cache.set(key, { mtimeMs: stat.mtimeMs, size: stat.size, body: compressed });
    return compressed;
}

function serve(root, port) {
    root = path.resolve(root);
    const server = http.createServer((request, response) => {
        let name;
        try {
            name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
        } catch (error) {
            response.writeHead(400).end();
            return;
        }
        const file = path.join(root, name.endsWith('/') ? name + 'index.html' : name);
        if (!file.startsWith(root + path.sep)) {
            response.writeHead(403).end();
            return;
        }
        fs.stat(file, (statError, stat) => {
            if (statError || !stat.isFile()) {
                response.writeHead(404).end();
                return;
            }
            fs.readFile(file, (error, body) => {
                if (error) {
                    response.writeHead(404).end();
                    return;
                }
                const extension = path.extname(file);
                const headers = {
                    'Content-Type': Types[extension] || 'application/octet-stream',
                    'Cache-Control': 'no-cache',
                    'Cross-Origin-Opener-Policy': 'same-origin',
                    'Cross-Origin-Embedder-Policy': 'require-corp',
                    'Cross-Origin-Resource-Policy': 'same-origin',
                };
                const encoding = Compressible.has(extension)
                                     ? chooseEncoding(request.headers['accept-encoding']) : null;
                if (Compressible.has(extension)) headers.Vary = 'Accept-Encoding';
                if (encoding) {
                    headers['Content-Encoding'] = encoding;
                    // The page counts its download in the bytes it will have.
                    headers['X-Decoded-Length'] = String(body.length);
                    body = encoded(file, stat, body, encoding);
                }
                headers['Content-Length'] = String(body.length);
                response.writeHead(200, headers);
                response.end(request.method === 'HEAD' ? undefined : body);
            });
        });
    });
    return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

module.exports = { serve, chooseEncoding };

if (require.main === module) {
    const [dir, port] = process.argv.slice(2);
    if (!dir) {
        console.error('usage: node serve.js DIR [PORT]');
        process.exit(2);
    }
    serve(dir, Number(port || 0)).then((server) => {
        console.log(`orv: open http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`);
    });
}
