// How the page keeps pace on a slow machine: the CPU slowed by Chromium's throttling, a card
// clicked, and over a stretch of the show the silence heard, show time against wall time and the
// pictures shown. Usage: node bench/web/pace.js [RATE...] (default 1 4 6); ORV_WEB as for the
// tests, ORV_PACE_SECONDS the stretch measured (default 60).
'use strict';
const path = require('path');
const { Browser } = require('../../tests/web/browser');
const { serve } = require('../../host/web/serve');

// One run at `rate` times slower: the figures over `seconds` of wall time after a settling start.
async function measurePace(browser, base, rate, seconds, settleSeconds = 3) {
    const page = await browser.newPage(1280, 960);
    await page.goto(base);
    await page.waitFor(`!document.querySelector('[data-card="1"]').disabled`);
    await page.send('Emulation.setCPUThrottlingRate', { rate });
    await page.click('[data-card="1"]');
    await page.waitFor('orvPage.firstFrameMs !== null && orvPage.audio.played > 0', 60000);
    await new Promise((resolve) => setTimeout(resolve, settleSeconds * 1000));
    const sample = () => page.evaluate(`({ wall: performance.now() / 1000,
        show: orvPage.pictureSeconds, starved: orvPage.audio.starved, rate: orvPage.audio.rate,
        pictures: orvPage.pictures, gap: orvPage.longestGapMs, error: orvPage.error,
        cost: orvPage.cost && { ...orvPage.cost } })`);
    await page.send('Performance.enable');
    const busy = async () => (await page.send('Performance.getMetrics')).metrics
        .find((metric) => metric.name === 'TaskDuration').value;
    await page.evaluate('orvPage.longestGapMs = 0');
    const busyFirst = await busy();
    const first = await sample();
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const last = await sample();
    const busyLast = await busy();
    await page.close();
    const wall = last.wall - first.wall;
    return {
        rate,
        wallSeconds: wall,
        silencePerMinute: (last.starved - first.starved) / last.rate / wall * 60,
        showPerWall: (last.show - first.show) / wall,
        picturesPerSecond: (last.pictures - first.pictures) / wall,
        longestGapSeconds: last.gap / 1000,
        // Milliseconds per frame run, and per picture shown.
        frameMs: last.cost && (last.cost.framesMs - first.cost.framesMs) /
                 (last.cost.frames - first.cost.frames),
        presentMs: last.cost && (last.cost.presentMs + last.cost.barMs - first.cost.presentMs -
                                 first.cost.barMs) / (last.pictures - first.pictures),
        // Of the main thread, in the page's slowed time.
        busy: (busyLast - busyFirst) / wall,
        error: last.error,
    };
}

module.exports = { measurePace };

if (require.main === module) {
    (async () => {
        const rates = process.argv.slice(2).map(Number);
        const seconds = Number(process.env.ORV_PACE_SECONDS || 60);
        const root = path.resolve(__dirname, '../..');
        const server = await serve(path.resolve(root, process.env.ORV_WEB || 'out/web'), 0);
        const base = `http://127.0.0.1:${server.address().port}/`;
        const browser = await Browser.launch();
        try {
            for (const rate of rates.length ? rates : [1, 4, 6]) {
                const r = await measurePace(browser, base, rate, seconds);
                console.log(`CPU ${r.rate}x slower: ${r.silencePerMinute.toFixed(2)} s silence ` +
                            `per minute, show/wall ${r.showPerWall.toFixed(3)}, ` +
                            `${r.picturesPerSecond.toFixed(1)} pictures/s, longest gap ` +
                            `${r.longestGapSeconds.toFixed(2)} s, main thread ${(100 * r.busy).toFixed(0)}% busy` +
                            (r.frameMs ? `, ${r.frameMs.toFixed(1)} ms a frame, ` +
                                         `${r.presentMs.toFixed(1)} ms a picture` : '') + (r.error ? ` (${r.error})` : ''));
            }
        } finally {
            await browser.close();
            server.close();
        }
    })();
}
