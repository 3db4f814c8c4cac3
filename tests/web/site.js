// The page served from its folder on a free port and one headless Chromium, for the length of a
// test file. Environment: ORV_WEB (the page, default out/web).
'use strict';
const { before, after } = require('node:test');
const path = require('path');

const { Browser } = require('./browser');
const { serve } = require('../../host/web/serve');

const webDir = path.resolve(__dirname, '../..', process.env.ORV_WEB || 'out/web');

// Registers the file's before and after hooks; the returned object's `base` and `browser` are
// set once the first test runs.
function useServedPage() {
    const site = {};
    before(async () => {
        site.server = await serve(webDir, 0);
        site.base = `http://127.0.0.1:${site.server.address().port}/`;
        site.browser = await Browser.launch();
    });
    after(async () => {
        if (site.browser) await site.browser.close();
        if (site.server) site.server.close();
    });
    return site;
}

module.exports = { webDir, useServedPage };
