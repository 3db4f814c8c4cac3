// Headless Chromium driven over the DevTools protocol on a pipe (no WebSocket, no packages):
// commands go to the browser's fd 3, answers and events come from its fd 4, each a JSON message
// ended by a NUL byte.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const Flags = [
    '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--autoplay-policy=no-user-gesture-required', '--remote-debugging-pipe',
];

class Browser {
    static async launch(executable = process.env.CHROMIUM || '/usr/bin/chromium') {
        const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'orv-chromium-'));
        const child = spawn(executable, [...Flags, `--user-data-dir=${profile}`, 'about:blank'],
                            { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
        const browser = new Browser(child, profile);
        child.stderr.on('data', (chunk) => { browser.log += chunk; });
        await browser.send('Target.getTargets');
        return browser;
    }

    constructor(child, profile) {
        this.child = child;
        this.profile = profile;
        this.log = '';
        this.nextId = 1;
        this.pending = new Map();
        this.listeners = [];
        let buffer = Buffer.alloc(0);
        child.stdio[4].on('data', (chunk) => {
            buffer = Buffer.concat([buffer, chunk]);
            let end;
            while ((end = buffer.indexOf(0)) >= 0) {
                this.receive(JSON.parse(buffer.subarray(0, end).toString()));
                buffer = buffer.subarray(end + 1);
            }
        });
        child.on('exit', () => {
            for (const { reject } of this.pending.values())
                reject(new Error('the browser exited: ' + this.log.slice(-2000)));
            this.pending.clear();
        });
    }

    receive(message) {
        if (message.id && this.pending.has(message.id)) {
            const { resolve, reject, method } = this.pending.get(message.id);
            this.pending.delete(message.id);
            if (message.error) reject(new Error(`${method}: ${message.error.message}`));
            else resolve(message.result);
        } else if (message.method) {
            for (const listener of this.listeners) listener(message);
        }
    }

    send(method, params = {}, sessionId = undefined) {
        const id = this.nextId++;
        const message = { id, method, params };
        if (sessionId) message.sessionId = sessionId;
        this.child.stdio[3].write(JSON.stringify(message) + '\0');
        return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject, method }));
    }

    // A new tab of `width` x `height` CSS pixels.
    async newPage(width = 1280, height = 960) {
        const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
        const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
        const page = new Page(this, sessionId, targetId);
        await page.send('Page.enable');
        await page.send('Runtime.enable');
        await page.send('Emulation.setDeviceMetricsOverride',
                        { width, height, deviceScaleFactor: 1, mobile: false });
        return page;
    }

    async close() {
        const exited = new Promise((resolve) => this.child.once('exit', resolve));
        this.send('Browser.close').catch(() => {});
        const timer = setTimeout(() => this.child.kill('SIGKILL'), 10000);
        await exited;
        clearTimeout(timer);
        fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 5 });
    }
}

class Page {
    constructor(browser, sessionId, targetId) {
        this.browser = browser;
        this.sessionId = sessionId;
        this.targetId = targetId;
        this.errors = [];
        browser.listeners.push((message) => {
            if (message.sessionId !== sessionId) return;
            if (message.method === 'Runtime.exceptionThrown')
                this.errors.push(message.params.exceptionDetails.exception?.description ||
                                 message.params.exceptionDetails.text);
        });
    }

    send(method, params = {}) {
        return this.browser.send(method, params, this.sessionId);
    }

    close() {
        return this.browser.send('Target.closeTarget', { targetId: this.targetId });
    }

    async goto(url) {
        const loaded = new Promise((resolve) => {
            const listener = (message) => {
                if (message.sessionId === this.sessionId &&
                    message.method === 'Page.loadEventFired') {
                    this.browser.listeners.splice(this.browser.listeners.indexOf(listener), 1);
                    resolve();
                }
            };
            this.browser.listeners.push(listener);
        });
        await this.send('Page.navigate', { url });
        await loaded;
    }

    // The value of a JavaScript expression in the page (awaited when it is a promise).
    async evaluate(expression) {
        const { result, exceptionDetails } = await this.send('Runtime.evaluate', {
            expression, returnByValue: true, awaitPromise: true,
        });
        if (exceptionDetails)
            throw new Error(exceptionDetails.exception?.description || exceptionDetails.text);
        return result.value;
    }

    // Polls `expression` until it is truthy; its value, or an error after `timeoutMs`.
    async waitFor(expression, timeoutMs = 30000, intervalMs = 50) {
        const end = Date.now() + timeoutMs;
        for (;;) {
            const value = await this.evaluate(expression);
            if (value) return value;
            if (this.errors.length) throw new Error('page error: ' + this.errors.join('\n'));
            if (Date.now() > end) throw new Error(`timed out waiting for ${expression}`);
            await new Promise((resolve) => setTimeout(resolve, intervalMs));
        }
    }

    // A real mouse click at the centre of the element that `selector` finds.
    async click(selector) {
        const box = await this.evaluate(`(() => {
            const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
            return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
        })()`);
        for (const type of ['mousePressed', 'mouseReleased'])
            await this.send('Input.dispatchMouseEvent',
                            { type, x: box.x, y: box.y, button: 'left', clickCount: 1 });
    }

    async screenshot(file) {
        const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
        fs.writeFileSync(file, Buffer.from(data, 'base64'));
    }
}

module.exports = { Browser };
