// How big the page is and how soon it shows its first picture, served from this machine:
//   node bench/web/first-frame.js [out/web] [runs] [native build]
// Prints the size of every file, and per run the milliseconds from navigation to the module being
// ready and to the first picture (show time 0.1 s in test mode), from a click on a card to the
// first picture, and, side by side, how long the native program takes to start and run to the same
// show time: on a busy machine the ratio says more than the milliseconds.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { Browser } = require('../../tests/web/browser');
const { serve } = require('../../host/web/serve');

async function main() {
    const dir = path.resolve(process.argv[2] || 'out/web');
    const runs = Number(process.argv[3] || 5);
    const orv = path.resolve(process.argv[4] || 'build', 'orv');
    let total = 0;
    for (const name of fs.readdirSync(dir).sort()) {
        const size = fs.statSync(path.join(dir, name)).size;
        total += size;
        console.log(`${name.padEnd(20)} ${String(size).padStart(9)} bytes`);
    }
    console.log(`${'total'.padEnd(20)} ${String(total).padStart(9)} bytes (${(total / 1e6).toFixed(2)} MB)`);

    const server = await serve(dir, 0);
    const base = `http://127.0.0.1:${server.address().port}/`;
    const browser = await Browser.launch();
    try {
        for (let run = 0; run < runs; ++run) {
            const page = await browser.newPage();
            await page.goto(`${base}?deterministic&at=0.1`);
            await page.waitFor('orvPage.done', 30000, 5);
            const [ready, first] = await page.evaluate('[orvPage.readyMs, orvPage.firstFrameMs]');
            const clicked = await browser.newPage();
            await clicked.goto(base);
            await clicked.waitFor('!document.querySelector("[data-card=\\"0\\"]").disabled', 30000, 5);
            const at = await clicked.evaluate('performance.now()');
            await clicked.click('[data-card="0"]');
            await clicked.waitFor('orvPage.firstFrameMs', 30000, 5);
            const afterClick = (await clicked.evaluate('orvPage.firstFrameMs')) - at;
            const start = process.hrtime.bigint();
            execFileSync(orv, ['--headless', '--deterministic', '--sound', 'gus', '--seconds', '0.1']);
            const native = Number(process.hrtime.bigint() - start) / 1e6;
            console.log(`run ${run + 1}: ready ${ready.toFixed(0)} ms, first picture ` +
                        `${first.toFixed(0)} ms after navigation; ${afterClick.toFixed(0)} ms after a click; ` +
                        `native ${native.toFixed(0)} ms (page / native ${(first / native).toFixed(2)})`);
            await page.send('Page.close');
            await clicked.send('Page.close');
        }
    } finally {
        await browser.close();
        server.close();
    }
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
