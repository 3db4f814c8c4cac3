// The page as visitors meet it: loading over a network that fails, a phone's touch screen, a
// shared link to a moment, the start screen's keys and memory, and the picture in step with the
// sound. Environment as for web.test.js.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const { chooseEncoding } = require('../../host/web/serve');
const { webDir, useServedPage } = require('./site');

const site = useServedPage();

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function get(url, headers) {
    return new Promise((resolve, reject) => {
        http.get(url, { headers }, (response) => {
            const parts = [];
            response.on('data', (part) => parts.push(part));
            response.on('end', () => resolve({ headers: response.headers,
                                               body: Buffer.concat(parts) }));
        }).on('error', reject);
    });
}

test('the server compresses for browsers that take it, and says so', async () => {
    const cases = [
        ['gzip, deflate, br', 'br'], ['gzip', 'gzip'], ['br;q=0, gzip', 'gzip'],
        ['identity', null], ['', null], [undefined, null], ['GZIP;q=0.5', 'gzip'],
    ];
    for (const [accepted, expected] of cases)
        assert.equal(chooseEncoding(accepted), expected, `Accept-Encoding: ${accepted}`);

    const data = fs.readFileSync(path.join(webDir, 'orv.data'));
    const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync };
    for (const encoding of ['br', 'gzip']) {
        const { headers, body } = await get(site.base + 'orv.data', { 'Accept-Encoding': encoding });
        assert.equal(headers['content-encoding'], encoding);
        assert.equal(headers.vary, 'Accept-Encoding');
        assert.equal(Number(headers['x-decoded-length']), data.length);
        assert.ok(body.length < 0.6 * data.length, `${encoding}: ${body.length} bytes`);
        assert.ok(decode[encoding](body).equals(data), `${encoding}: the bytes differ`);
    }
    const plain = await get(site.base + 'orv.data', {});
    assert.equal(plain.headers['content-encoding'], undefined);
    assert.ok(plain.body.equals(data));
    // Pictures are compressed already; the page is isolated so that it may share memory.
    const still = await get(site.base + 'still.png', { 'Accept-Encoding': 'br' });
    assert.equal(still.headers['content-encoding'], undefined);
    assert.equal(still.headers['cross-origin-embedder-policy'], 'require-corp');
    assert.equal(still.headers['cross-origin-opener-policy'], 'same-origin');
});

test('loading shows its progress; a failed load says so and loads again on a retry', async (t) => {
    const page = await site.browser.newPage();
    await page.send('Network.enable');
    let downloaded = 0;
    page.browser.listeners.push((message) => {
        if (message.sessionId === page.sessionId && message.method === 'Network.loadingFinished')
            downloaded += message.params.encodedDataLength;
    });
    // The data fails once; the retry gets it.
    await page.send('Fetch.enable', { patterns: [{ urlPattern: '*orv.data' }] });
    let failures = 0;
    page.browser.listeners.push((message) => {
        if (message.sessionId !== page.sessionId || message.method !== 'Fetch.requestPaused')
            return;
        const { requestId } = message.params;
        if (failures++ === 0) page.send('Fetch.failRequest', { requestId, errorReason: 'Failed' });
        else page.send('Fetch.continueRequest', { requestId });
    });
    await page.goto(site.base);
    await page.waitFor('document.getElementById("retry")', 30000);
    assert.match(await page.evaluate('document.getElementById("status").textContent'),
                 /could not be loaded.*try again/i);
    assert.equal(await page.evaluate("document.querySelector('[data-card=\"1\"]').disabled"), true);
    assert.equal(await page.evaluate('document.activeElement.id'), 'retry');
    await page.click('#retry');
    await page.waitFor(`!document.querySelector('[data-card="1"]').disabled`, 30000);
    assert.equal(await page.evaluate('orvPage.error'), null);
    const loaded = await page.evaluate('orvPage.loaded');
    assert.ok(loaded.total > 1000000 && loaded.bytes === loaded.total, JSON.stringify(loaded));
    t.diagnostic(`downloaded ${downloaded} bytes for ${loaded.total} bytes of module and data`);
    assert.ok(downloaded < 0.6 * loaded.total, `${downloaded} bytes came over the network`);

    // Opened from the disk, the page says how it must be opened.
    const local = await site.browser.newPage();
    await local.goto('file://' + path.join(webDir, 'index.html'));
    await local.waitFor('orvPage.error', 10000);
    assert.match(await local.evaluate('document.getElementById("status").textContent'),
                 /serve this folder.*make run-web/);
});

test('the start screen\'s keys are the DOS menu\'s, and the choice is kept for the next visit',
     async () => {
    const page = await site.browser.newPage();
    await page.goto(site.base);
    await page.waitFor(`!document.querySelector('[data-card="1"]').disabled`);
    // With nothing remembered the first card, the best sound, has the focus.
    assert.equal(await page.evaluate('document.activeElement.dataset.card'), '1');
    assert.match(await page.evaluate('document.activeElement.textContent'), /best sound/);
    await page.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'q', code: 'KeyQ',
                                                windowsVirtualKeyCode: 81, text: 'q' });
    await page.waitFor('orvPage.firstFrameMs !== null', 30000);
    assert.equal(await page.evaluate('document.getElementById("start").hidden'), true);
    assert.equal(await page.evaluate('orvPage.audio.sent'), 0); // Q: no sound

    const again = await site.browser.newPage();
    await again.goto(site.base);
    await again.waitFor(`!document.querySelector('[data-card="0"]').disabled`);
    assert.equal(await again.evaluate('document.activeElement.dataset.card'), '0');
    assert.equal(await again.evaluate('document.activeElement.classList.contains("remembered")'),
                 true);
    // 1 is the Sound Blaster, as in the DOS menu.
    await again.send('Input.dispatchKeyEvent', { type: 'keyDown', key: '1', code: 'Digit1',
                                                 windowsVirtualKeyCode: 49, text: '1' });
    await again.waitFor('orvPage.audio.sent > 0', 30000);
    await page.close();
    await again.close();
});

test('#t=SECONDS starts there, and the link to the moment shown says where it is', async () => {
    const page = await site.browser.newPage();
    await page.goto(site.base + '#t=90');
    await page.waitFor(`!document.querySelector('[data-card="0"]').disabled`);
    await page.click('[data-card="0"]');
    // The show runs there in slices, the picture following.
    await page.waitFor('orvPage.firstFrameMs !== null && !orvPage.seeking', 60000);
    const seconds = await page.evaluate('orvPage.pictureSeconds');
    assert.ok(seconds >= 90 && seconds < 91, `the show started at ${seconds} s`);
    // Paused, the picture stays where the link says.
    await page.evaluate('document.getElementById("play").click()');
    await page.waitFor('!orvPage.seeking', 10000);
    const held = await page.evaluate('orvPage.pictureSeconds');
    const link = await page.evaluate('orvPage.linkHere()');
    assert.equal(link, `${site.base}#t=${Math.floor(held)}`);
    await page.close();
});

// A tap as a finger makes it, at the centre of what `selector` finds.
async function tap(page, selector) {
    const { x, y } = await page.evaluate(`(() => {
        const element = document.querySelector(${JSON.stringify(selector)});
        element.scrollIntoView({ block: 'center' });
        const r = element.getBoundingClientRect();
        return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    })()`);
    await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

test('on a 375x667 phone: the start screen fits, the picture is blended, taps pause and seek',
     async () => {
    const page = await site.browser.newPage();
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
    // The start screen fits the narrowest phones too.
    for (const width of [320, 375]) {
        await page.send('Emulation.setDeviceMetricsOverride',
                        { width, height: 667, deviceScaleFactor: 2, mobile: true });
        await page.goto(site.base);
        await page.waitFor(`!document.querySelector('[data-card="0"]').disabled`);
        assert.equal(await page.evaluate('document.documentElement.scrollWidth'), width);
        assert.equal(await page.evaluate(`[...document.querySelectorAll('#welcome *')]
            .every((e) => e.getBoundingClientRect().right <= ${width})`), true, `${width} px`);
    }
    await page.evaluate("document.getElementById('start-crt').checked = false");
    await tap(page, '[data-card="0"]');
    await page.waitFor('orvPage.pictureSeconds > 3', 30000);

    // A touch screen fills its width, 750 device pixels: less than twice the picture's size, so
    // it is blended, not thinned: most lit lines mix the colours (alone, nearly every scanline
    // is one of them).
    const width = await page.evaluate('parseFloat(document.getElementById("screen").style.width)');
    assert.ok(width > 370 && width <= 375, `the picture is ${width} px wide`);
    assert.equal(await page.evaluate('document.getElementById("screen").classList.contains("smooth")'),
                 true);
    const mixed = await page.evaluate(`(() => {
        const rgba = document.getElementById('screen').getContext('2d')
            .getImageData(0, 0, 320, 400).data;
        let lit = 0, mixed = 0;
        for (let y = 0; y < 400; ++y) {
            const used = [0, 1, 2].filter((c) => {
                for (let x = 0; x < 320; ++x) if (rgba[(y * 320 + x) * 4 + c] > 8) return true;
                return false;
            });
            if (used.length) ++lit;
            if (used.length > 1) ++mixed;
        }
        return { lit, mixed };
    })()`);
    assert.ok(mixed.lit > 100 && mixed.mixed > 0.6 * mixed.lit, JSON.stringify(mixed));

    // The line to seek on is big enough for a finger.
    const line = await page.evaluate("document.getElementById('progress').getBoundingClientRect().height");
    assert.ok(line >= 40, `the progress line is ${line} px high`);

    const seconds = () => page.evaluate('orvPage.pictureSeconds');
    await tap(page, '#screen');
    // A pause lands on the picture shown (a seek, which may take a few of the page's frames).
    await page.waitFor('document.getElementById("play").textContent === "Play" && !orvPage.seeking',
                       5000);
    const held = await seconds();
    await sleep(500);
    assert.equal(await seconds(), held, 'a paused show moves on');
    const steps = [['#on', 10], ['#on', 10], ['#back', -10]];
    for (const [button, by] of steps) {
        const from = await seconds();
        await tap(page, button);
        await page.waitFor('!orvPage.seeking', 10000);
        const to = await seconds();
        assert.ok(Math.abs(to - from - by) < 0.05, `${button}: from ${from} s to ${to} s`);
    }
    await tap(page, '#play');
    await page.waitFor(`orvPage.pictureSeconds > ${(await seconds()) + 0.5}`, 10000);
    await page.close();
});

// The sound reaches the worklet through memory shared with it, or, where the page may not share
// memory (?posted makes it so), in buffers posted to it and back.
for (const [mode, query, shared] of [['shared', '', true], ['posted', '?posted', false]]) {
test(`the picture shown is the one whose sound is heard, within a frame (${mode} sound)`,
     async (t) => {
    const page = await site.browser.newPage();
    await page.goto(site.base + query);
    await page.waitFor(`!document.querySelector('[data-card="1"]').disabled`);
    await page.click('[data-card="1"]');
    await page.waitFor('orvPage.audio.played > orvPage.audio.rate', 30000);
    assert.equal(await page.evaluate('orvPage.audio.shared'), shared);
    const starved = await page.evaluate('orvPage.audio.starved');
    // At each picture put on the canvas the page notes the clocks it chose it by: the picture's
    // virtual time, how far the sound written reaches, what the worklet has played and the
    // output's latency.
    // A page that cannot show every retrace skips the ones between (spacing): then the picture
    // may be older by that much.
    const frame = 1 / 70;
    const offsets = [];
    for (let i = 0; i < 40; ++i) {
        const at = await page.evaluate('orvPage.lastPresent');
        const heard = at.soundSeconds - (at.written - at.played) / at.rate - at.latency;
        const offset = at.picture - heard;
        offsets.push(offset);
        assert.ok(offset <= 0.002 && offset > -frame - at.spacing - 0.002,
                  `the picture is ${offset} s off, retraces ${at.spacing} s apart`);
        await sleep(50);
    }
    t.diagnostic(`picture minus sound heard: ${Math.min(...offsets).toFixed(4)} to ` +
                 `${Math.max(...offsets).toFixed(4)} s`);
    // The sound written runs ahead of what is heard: without the correction the picture would be
    // that far early.
    const at = await page.evaluate('orvPage.lastPresent');
    assert.ok((at.written - at.played) / at.rate > 2 * frame);
    // Nothing went silent on the way.
    assert.ok((await page.evaluate('orvPage.audio.starved')) - starved < 0.05 * at.rate);
    await page.close();
});
}

test('the bar is not touched while it is hidden, and shows the time when it comes back',
     async () => {
    const page = await site.browser.newPage();
    await page.goto(site.base);
    await page.waitFor(`!document.querySelector('[data-card="0"]').disabled`);
    await page.click('[data-card="0"]');
    // The bar shows for a while after the start; then the pointer leaves.
    await page.evaluate("document.getElementById('stage').dispatchEvent(new PointerEvent('pointerleave'))");
    await page.waitFor('!document.getElementById("bar").classList.contains("shown")', 10000);
    const writes = await page.evaluate('orvPage.barWrites');
    const from = await page.evaluate('orvPage.pictureSeconds');
    await sleep(1000);
    assert.ok((await page.evaluate('orvPage.pictureSeconds')) > from + 0.5);
    assert.equal(await page.evaluate('orvPage.barWrites'), writes);
    await page.evaluate("document.getElementById('stage').dispatchEvent(new PointerEvent('pointerenter'))");
    const shown = await page.evaluate('[document.getElementById("time").textContent, orvPage.pictureSeconds]');
    const [, minutes, seconds] = /^(\d+):(\d+\.\d) /.exec(shown[0]).map(Number);
    assert.ok(Math.abs(minutes * 60 + seconds - shown[1]) < 0.1, JSON.stringify(shown));
    await page.close();
});
