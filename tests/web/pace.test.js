// The page on a slow machine: the CPU slowed four times by Chromium's throttling, the sound must
// stay whole and the show keep to the wall clock, pictures being skipped instead.
// ORV_WEB_THROTTLE sets another slowdown. Environment as for web.test.js.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');

const { measurePace } = require('../../bench/web/pace');
const { useServedPage } = require('./site');

const rate = Number(process.env.ORV_WEB_THROTTLE || 4);

const site = useServedPage();

test(`with the CPU slowed ${rate}x the sound stays whole and the show keeps to the wall clock`,
     async (t) => {
    const pace = await measurePace(site.browser, site.base, rate, 30);
    t.diagnostic(JSON.stringify(pace));
    assert.equal(pace.error, null);
    assert.ok(pace.silencePerMinute <= 0.2, `${pace.silencePerMinute} s of silence per minute`);
    assert.ok(Math.abs(pace.showPerWall - 1) <= 0.01, `show time ran ${pace.showPerWall} of wall time`);
    // Pictures still come, though not every one.
    assert.ok(pace.picturesPerSecond > 10, `${pace.picturesPerSecond} pictures a second`);
});
