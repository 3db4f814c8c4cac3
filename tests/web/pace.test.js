// The page on a slow machine: the CPU slowed four times by Chromium's throttling, the sound must
// stay whole and the show keep to the wall clock, pictures being skipped instead.
// ORV_WEB_THROTTLE sets another slowdown. Environment as for web.test.js.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('path');

const { Browser } = require('./browser');
const { serve } = require('../../host/web/serve');
const { measurePace } = require('../../bench/web/pace');

const root = path.resolve(__dirname, '../..');
const webDir = path.resolve(root, process.env.ORV_WEB || 'out/web');
const rate = Number(process.env.ORV_WEB_THROTTLE || 4);

let server, browser, base;

before(async () => {
    server = await serve(webDir, 0);
    base = `http://127.0.0.1:${server.address().port}/`;
    browser = await Browser.launch();
});

after(async () => {
    if (browser) await browser.close();
    if (server) server.close();
});

test(`with the CPU slowed ${rate}x the sound stays whole and the show keeps to the wall clock`,
     async (t) => {
    const pace = await measurePace(browser, base, rate, 30);
    t.diagnostic(JSON.stringify(pace));
    assert.equal(pace.error, null);
    assert.ok(pace.silencePerMinute <= 0.2, `${pace.silencePerMinute} s of silence per minute`);
    assert.ok(Math.abs(pace.showPerWall - 1) <= 0.01, `show time ran ${pace.showPerWall} of wall time`);
    // Pictures still come, though not every one.
    assert.ok(pace.picturesPerSecond > 10, `${pace.picturesPerSecond} pictures a second`);
});
