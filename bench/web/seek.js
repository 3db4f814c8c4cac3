// The page's seeks and memory, and side by side a baseline page's when one is given:
//   node bench/web/seek.js [out/web] [baseline web folder] [runs]
// Each page's module is driven in the page itself on the UltraSound without sound: a seek far
// into a fresh show (unseen ground), then, with the whole show seen, seeks back 10 s, far back,
// and to a segment's start, each the median of `runs`; the heap at start and at the end, and what
// the moments take. Prints one JSON object a page.
'use strict';
const path = require('path');
const { Browser } = require('../../tests/web/browser');
const { serve } = require('../../host/web/serve');

// Runs in the page: returns the figures.
const Measure = `(async (runs) => {
    const m = await createOrv({ locateFile: (f) => f, print: () => {}, printErr: () => {} });
    if (!m._orv_start(1, 0)) throw new Error('the show did not start');
    const seeking = m._orv_seeking || (() => 0);
    const seek = (seconds) => {
        const start = performance.now();
        m._orv_seek_seconds(seconds);
        while (seeking()) m._orv_frame();
        return performance.now() - start;
    };
    const median = (v) => v.sort((a, b) => a - b)[v.length >> 1];
    const timed = (from, to) => {
        const times = [];
        for (let i = 0; i < runs; ++i) {
            seek(from);
            times.push(seek(to));
        }
        return median(times);
    };
    const heapStart = m.HEAPU8.length;
    const unseenFar = seek(200);
    while (m._orv_show_seconds() < 210) m._orv_frame();
    return {
        unseenFarMs: unseenFar,
        seenNearMs: timed(100, 90),
        seenFarMs: timed(200, 15),
        segmentStartMs: timed(120, m._orv_segment_seconds(14)),
        heapStartMb: heapStart / 1e6,
        heapEndMb: m.HEAPU8.length / 1e6,
        momentMb: m._orv_moment_bytes ? m._orv_moment_bytes() / 1e6 : null,
    };
})`;

async function measure(browser, dir, runs) {
    const server = await serve(dir, 0);
    try {
        const page = await browser.newPage();
        await page.goto(`http://127.0.0.1:${server.address().port}/`);
        await page.waitFor('typeof createOrv === "function"', 30000);
        await page.evaluate(`window.orvFigures = null; ${Measure}(${runs}).then(
            (f) => { window.orvFigures = f; }, (e) => { window.orvFigures = { error: String(e) }; })`);
        const figures = await page.waitFor('window.orvFigures', 600000, 200);
        await page.send('Page.close');
        return figures;
    } finally {
        server.close();
    }
}

async function main() {
    const dirs = [process.argv[2] || 'out/web', process.argv[3]].filter(Boolean);
    const runs = Number(process.argv[4] || 3);
    const browser = await Browser.launch();
    try {
        for (const dir of dirs)
            console.log(JSON.stringify({ page: path.resolve(dir), ...(await measure(browser, path.resolve(dir), runs)) }));
    } finally {
        await browser.close();
    }
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
