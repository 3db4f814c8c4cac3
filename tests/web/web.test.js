// The show's web page in headless Chromium, against the native program: the same pictures at the
// same show times, the whole music heard, and the start screen worked by clicks.
// Environment: ORV_BUILD (native build folder, default build), ORV_WEB (the page, default out/web).
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const { decodePng } = require('../../host/web/png');
const { useServedPage } = require('./site');

const root = path.resolve(__dirname, '../..');
const build = path.resolve(root, process.env.ORV_BUILD || 'build');
const orv = path.join(build, 'orv');

const site = useServedPage();

// The canvas's own pixels (its backing store is the 320x400 picture), as RGB.
async function canvasRgb(page) {
    const base64 = await page.evaluate(`(() => {
        const c = document.getElementById('screen');
        const rgba = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let s = '';
        for (let i = 0; i < rgba.length; i += 4)
            s += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
        return btoa(s);
    })()`);
    return Buffer.from(base64, 'base64');
}

function differingPixels(a, b) {
    let count = 0, first = -1;
    for (let i = 0; i < a.length; i += 3) {
        if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) {
            if (first < 0) first = i / 3;
            ++count;
        }
    }
    return { count, first: first < 0 ? null : { x: first % 320, y: Math.floor(first / 320) } };
}

test('the page shows at each show time exactly the frame the native program writes', async (t) => {
    // The opening fade, the warps with cards, the tunnel.
    const moments = [6.5, 47, 104];
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'orv-web-shots-'));
    t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
    execFileSync(orv, ['--headless', '--deterministic', '--sound', 'gus', '--screenshot-dir', dir,
                       '--screenshot-at', moments.join(','),
                       '--seconds', String(Math.max(...moments) + 0.1)]);
    const page = await site.browser.newPage();
    await page.goto(`${site.base}?deterministic&sound=gus&at=${moments.join(',')}`);
    await page.waitFor('orvPage.done || orvPage.error', 240000);
    assert.equal(await page.evaluate('orvPage.error'), null);
    assert.equal(await page.evaluate('orvPage.captures'), moments.length);
    for (const [index, at] of moments.entries()) {
        await page.evaluate(`orvPage.showCapture(${index})`);
        const web = await canvasRgb(page);
        const name = `orv-${at.toFixed(3).padStart(9, '0')}.png`;
        const native = decodePng(fs.readFileSync(path.join(dir, name)));
        assert.equal(web.length, native.width * native.height * 3);
        const diff = differingPixels(web, native.rgb);
        assert.equal(diff.count, 0, `${at} s: ${diff.count} pixels differ, ` +
                                    `the first at ${JSON.stringify(diff.first)}`);
        // A black or flat frame would match a broken native run too.
        assert.ok(new Set(web).size > 16, `${at} s: the picture is flat`);
    }
});

test('the whole show is heard, non-silent, as long as the native run hears it', async (t) => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'orv-web-sound-'));
    t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
    const wav = path.join(dir, 'orv.wav');
    execFileSync(orv, ['--headless', '--deterministic', '--sound', 'gus', '--wav', wav]);
    const header = fs.readFileSync(wav).subarray(0, 44);
    const nativeSeconds = header.readUInt32LE(40) / header.readUInt32LE(28);

    const page = await site.browser.newPage();
    await page.goto(`${site.base}?deterministic&sound=gus&listen`);
    const sound = await page.waitFor('orvPage.sound || orvPage.error', 600000, 500);
    assert.equal(typeof sound, 'object', String(sound));
    t.diagnostic(`page ${sound.seconds} s, RMS ${sound.rms}, peak ${sound.peak}; ` +
                 `native ${nativeSeconds} s`);
    assert.ok(Math.abs(sound.seconds - nativeSeconds) < 0.001,
              `the page heard ${sound.seconds} s, the native run ${nativeSeconds} s`);
    assert.ok(sound.rms > 0.02, `the sound is near silent: RMS ${sound.rms}`);
    assert.ok(sound.peak < 1, 'the sound clips');
});

// The start screen, its card buttons and what the page then plays.
async function startWithClick(card, crt) {
    const page = await site.browser.newPage(1280, 960);
    await page.goto(site.base);
    await page.waitFor(`!document.querySelector('[data-card="${card}"]').disabled`);
    assert.equal(await page.evaluate("document.getElementById('start').hidden"), false);
    // The page remembers the last choice: the box is set to what this test wants.
    if (crt !== await page.evaluate("document.getElementById('start-crt').checked"))
        await page.click('#start-crt');
    await page.click(`[data-card="${card}"]`);
    await page.waitFor('orvPage.firstFrameMs !== null && orvPage.error === null');
    assert.equal(await page.evaluate("document.getElementById('start').hidden"), true);
    return page;
}

// Plain, nearly every scanline is one of red, green and blue; the CRT blend mixes each with its
// neighbours. How many of the 400 lines carry more than one colour, and how many carry any.
async function blendedLines(page) {
    const rgb = await canvasRgb(page);
    let blended = 0;
    let lit = 0;
    for (let y = 0; y < 400; ++y) {
        const used = [0, 1, 2].filter((c) => {
            for (let x = 0; x < 320; ++x) if (rgb[(y * 320 + x) * 3 + c]) return true;
            return false;
        });
        if (used.length > 1) ++blended;
        if (used.length > 0) ++lit;
    }
    return { blended, lit };
}

test('a click on a card plays the show with that card through the audio worklet', async () => {
    const page = await startWithClick(3, false); // Sound Blaster Pro
    // Two seconds of sound played, and the picture kept pace with it.
    await page.waitFor('orvPage.audio.played > 2 * orvPage.audio.rate && orvPage.audio.peak > 0.01',
                       60000);
    const shown = await page.evaluate('orvPage.pictureSeconds');
    assert.ok(shown > 1 && shown < 3, `the picture is at ${shown} s`);
    assert.match(await page.evaluate('document.getElementById("time").textContent'),
                 /^00:0\d\.\d \/ 03:3\d\.\d {2}SEG 01\/24 {2}SB PRO$/);
    // At 1280x960 the picture is 800 lines: every scanline twice, at 4:3.
    const size = await page.evaluate(
        '[document.getElementById("screen").style.width, document.getElementById("screen").style.height]');
    assert.deepEqual(size, ['1067px', '800px']);
    assert.ok((await blendedLines(page)).blended < 40);
    await page.screenshot(path.join(os.tmpdir(), 'orv-web-page.png'));
});

test('no sound runs by the wall clock; the CRT blend is chosen on the start screen; Escape ends', async () => {
    const page = await startWithClick(0, true);
    // Past the opening fade-in: in a dim frame, rounding leaves too few lines with two colours.
    await page.waitFor("orvPage.pictureSeconds >= 5", 30000);
    assert.equal(await page.evaluate('orvPage.audio.sent'), 0);
    assert.equal(await page.evaluate('document.getElementById("crt").checked'), true);
    // Most lines that show anything are blends (a lit line beside black ones has nothing to
    // blend with).
    const { blended, lit } = await blendedLines(page);
    assert.ok(lit > 0 && blended > 0.6 * lit, `${blended} of ${lit} lit lines blended`);
    // Escape ends the show as in the window: the start screen returns with the sign-off line.
    await page.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'Escape', code: 'Escape',
                                                windowsVirtualKeyCode: 27 });
    await page.waitFor('orvPage.ended', 10000);
    assert.equal(await page.evaluate("document.getElementById('start').hidden"), false);
    assert.match(await page.evaluate("document.getElementById('status').textContent"),
                 /thank you for watching/);
});

// A key press as the browser's keyboard sends it.
function pressKey(page, key, code, keyCode) {
    return page.send('Input.dispatchKeyEvent',
                     { type: 'keyDown', key, code, windowsVirtualKeyCode: keyCode });
}

test('the window\'s keys pause and seek the page to the frames the native program shows there',
     async (t) => {
    const page = await site.browser.newPage();
    await page.goto(`${site.base}?deterministic&sound=gus&at=20`);
    await page.waitFor('orvPage.done || orvPage.error', 240000);
    assert.equal(await page.evaluate('orvPage.error'), null);
    // Each key, and where the show should then stand against where it stood.
    const keys = [
        { key: ' ', code: 'Space', keyCode: 32, moves: (s, before) => s > before && s < before + 0.1 },
        { key: 'ArrowRight', code: 'ArrowRight', keyCode: 39,
          moves: (s, before) => Math.abs(s - before - 10) < 0.05 },
        { key: 'PageDown', code: 'PageDown', keyCode: 34, moves: (s, before) => s > before },
        // Back past the segment start just reached: replayed from a kept moment.
        { key: 'ArrowLeft', code: 'ArrowLeft', keyCode: 37,
          moves: (s, before) => Math.abs(before - s - 10) < 0.05 },
        { key: '.', code: 'Period', keyCode: 190, moves: (s, before) => s > before && s < before + 0.1 },
    ];
    const stops = [];
    let before = await page.evaluate('orvPage.pictureSeconds');
    for (const { key, code, keyCode, moves } of keys) {
        await pressKey(page, key, code, keyCode);
        await page.waitFor('!orvPage.seeking', 10000);
        const seconds = await page.evaluate('orvPage.pictureSeconds');
        assert.ok(moves(seconds, before), `${code}: from ${before} s to ${seconds} s`);
        stops.push({ code, seconds, rgb: await canvasRgb(page) });
        before = seconds;
    }
    t.diagnostic(stops.map((stop) => `${stop.code} ${stop.seconds} s`).join(', '));
    // The bar's text is the window's, tenths cut, not rounded.
    const tenths = Math.floor(before * 10 + 1e-6);
    assert.match(await page.evaluate('document.getElementById("time").textContent'),
                 new RegExp(`^00:${String(Math.floor(tenths / 10)).padStart(2, '0')}\\.${tenths % 10} / `));

    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'orv-web-keys-'));
    t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
    const times = stops.map((stop) => stop.seconds);
    execFileSync(orv, ['--headless', '--deterministic', '--sound', 'gus', '--screenshot-dir', dir,
                       '--screenshot-at', times.map((s) => s.toFixed(6)).join(','),
                       '--seconds', String(Math.max(...times) + 0.1)]);
    // The names hold the time zero-padded: their order is the order of the times.
    const shots = fs.readdirSync(dir).filter((name) => name.endsWith('.png')).sort();
    const byTime = [...stops].sort((a, b) => a.seconds - b.seconds);
    assert.equal(shots.length, byTime.length);
    for (const [index, stop] of byTime.entries()) {
        const native = decodePng(fs.readFileSync(path.join(dir, shots[index])));
        const diff = differingPixels(stop.rgb, native.rgb);
        assert.equal(diff.count, 0, `after ${stop.code} at ${stop.seconds} s: ${diff.count} ` +
                                    `pixels differ, the first at ${JSON.stringify(diff.first)}`);
        assert.ok(new Set(stop.rgb).size > 16, `${stop.seconds} s: the picture is flat`);
    }
});

test('a far click in a fresh show replays in slices: pictures keep coming and Escape answers', async () => {
    const page = await startWithClick(0, false);
    await page.waitFor('orvPage.firstFrameMs', 30000);
    // A click at 95% of the progress line, far past anything seen.
    await page.evaluate(`(() => {
        const line = document.getElementById('progress').getBoundingClientRect();
        document.getElementById('progress').dispatchEvent(new MouseEvent('click', {
            clientX: line.left + 0.95 * line.width, clientY: line.top + line.height / 2 }));
    })()`);
    assert.equal(await page.evaluate('orvPage.seeking'), true);
    const [pictures, seconds] = await page.evaluate('[orvPage.pictures, orvPage.pictureSeconds]');
    // The replay has moved the picture and the bar on several times while it still runs.
    await page.waitFor(`orvPage.pictures >= ${pictures + 5} && ` +
                       `orvPage.pictureSeconds > ${seconds + 5}`, 30000, 20);
    assert.equal(await page.evaluate('orvPage.seeking'), true, 'the replay is still running');
    await page.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'Escape', code: 'Escape',
                                                windowsVirtualKeyCode: 27 });
    await page.waitFor('orvPage.ended', 10000);
    assert.ok(await page.evaluate('orvPage.pictureSeconds') < 200, 'it ended before the target');
});
