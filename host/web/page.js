// The page around the show: the start screen with the card choice, the picture at 4:3, the show
// time, fullscreen, and the sound through an AudioWorklet. The show runs a frame at a time; with
// sound, the next frame runs when the sound queued ahead of what is heard runs short (the audio
// clock leads), without sound when the wall clock says so. The picture shown is the one whose
// sound is being heard: the show keeps the pictures of the frames run ahead.
//
// The window's keys work here too (the key table is the show's own): pause, seeks, one tick on,
// speed and the key list; the bar's progress line seeks where it is clicked, a tap on the picture
// pauses and plays on. `#t=SECONDS` in the address starts there.
//
// Test mode: ?deterministic&at=S[,S...] shows the picture at show time S (the last one given),
// run in virtual time as fast as the machine allows; ?deterministic&listen runs the whole show and
// measures its sound. Both take &sound=gus|sb|sbpro|none (default gus) and &crt.
'use strict';

(function () {
    const Width = 320, Height = 400;
    const Cards = { none: 0, gus: 1, sb: 2, sbpro: 3 };
    const AudioLead = 0.2;     // seconds of sound queued ahead of what is heard
    const FrameBudgetMs = 60;  // a late page catches up over several ticks, not at once
    const MaxWallLag = 0.25;   // without sound, a machine this far behind does not sprint
    const RingSeconds = 2;     // the worklet's ring
    const ListenRate = 44100;
    const BarShownMs = 3000;
    // The show's Control numbers that the page treats apart.
    const HelpControl = 10;

    const params = new URLSearchParams(location.search);
    const $ = (id) => document.getElementById(id);
    const stage = $('stage'), canvas = $('screen'), startScreen = $('start'), status = $('status');
    const bar = $('bar'), time = $('time'), crtBox = $('crt');
    const progress = $('progress'), played = $('played');
    const helpBox = $('help'), playButton = $('play'), scaleButton = $('scale');
    const volumes = [$('volume'), $('start-volume')];
    const context = canvas.getContext('2d');
    const picture = context.createImageData(Width, Height);
    const cardButtons = [...document.querySelectorAll('#cards button')];

    // What the page has done, for its tests and for the controls to come.
    const page = {
        readyMs: null,      // the module and its data loaded
        firstFrameMs: null, // the first picture on the canvas
        output: [],         // what the show printed
        ended: false,
        done: false,        // test mode finished
        audio: { rate: 0, played: 0, peak: 0, sent: 0, starved: 0, shared: false },
        sound: null,        // test mode listen: the whole show's sound
        error: null,
        pictureSeconds: 0,  // the show time of the picture on the canvas
        pictures: 0,        // pictures put on the canvas
        seeking: false,     // a seek into unseen ground is running, in slices
        lastPictureMs: 0,
        longestGapMs: 0,    // the longest wait between two pictures
        barWrites: 0,       // changes made to the bar's text
        // Where the main thread's time goes while watching, in milliseconds.
        cost: { frames: 0, framesMs: 0, presentMs: 0, barMs: 0 },
        loaded: { bytes: 0, total: 0 },
    };
    window.orvPage = page;

    // Remembered between visits; a browser that keeps nothing keeps nothing.
    const remembered = {
        get(name) {
            try { return localStorage.getItem('orv.' + name); } catch (error) { return null; }
        },
        set(name, value) {
            try { localStorage.setItem('orv.' + name, String(value)); } catch (error) { /* */ }
        },
    };

    let orv = null;
    let running = false; // started and not yet ended

    // ---- Loading ------------------------------------------------------------------------------

    function say(text) {
        status.replaceChildren(text);
    }

    // The size a response will have once decoded: a compressed one says it apart, if at all.
    function decodedLength(response) {
        const size = response.headers.get('X-Decoded-Length') ||
                     (response.headers.get('Content-Encoding') ? null
                                                               : response.headers.get('Content-Length'));
        return size ? Number(size) : 0;
    }

    // The file's bytes, counted into page.loaded as they come.
    async function download(name, counts) {
        const response = await fetch(name);
        if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
        counts.total = decodedLength(response);
        const reader = response.body.getReader();
        const parts = [];
        for (;;) {
            const { done, value } = await reader.read();
            if (done) break;
            parts.push(value);
            counts.bytes += value.length;
            showProgress();
        }
        const whole = new Uint8Array(counts.bytes);
        let at = 0;
        for (const part of parts) {
            whole.set(part, at);
            at += part.length;
        }
        return whole.buffer;
    }

    let files = [];
    let loadingBar = null; // the loading line's progress element

    function showProgress() {
        const bytes = files.reduce((sum, file) => sum + file.bytes, 0);
        const known = files.every((file) => file.total > 0);
        const total = known ? files.reduce((sum, file) => sum + file.total, 0) : 0;
        page.loaded = { bytes, total };
        if (known) loadingBar.value = Math.min(bytes / total, 1);
        else loadingBar.removeAttribute('value');
        loadingBar.nextSibling.textContent = ' ' + Math.round(bytes / 1024) + ' KB' +
            (known ? ' of ' + Math.round(total / 1024) + ' KB' : '');
    }

    function load() {
        if (location.protocol === 'file:') {
            say('Opened as a file, the page cannot load its data: serve this folder with a web ' +
                'server (in the source tree: make run-web) and open the address it gives.');
            page.error = 'opened as a file';
            return Promise.reject(new Error(page.error));
        }
        page.error = null;
        files = [{ bytes: 0, total: 0 }, { bytes: 0, total: 0 }];
        loadingBar = document.createElement('progress');
        status.replaceChildren('Loading ', loadingBar, document.createTextNode(''));
        showProgress();
        return Promise.all([download('orv.wasm', files[0]), download('orv.data', files[1])])
            .then(([wasm, data]) => createOrv({
                locateFile: (file) => file,
                wasmBinary: wasm,
                getPreloadedPackage: () => data,
                print: (text) => page.output.push(text),
                printErr: (text) => console.warn(text),
            }))
            .then((module) => {
                orv = module;
                page.readyMs = performance.now();
                layout();
                buildBar();
                return module;
            }, (error) => {
                page.error = String(error);
                const retry = document.createElement('button');
                retry.id = 'retry';
                retry.type = 'button';
                retry.textContent = 'Try again';
                retry.onclick = start;
                status.replaceChildren('The show could not be loaded (' + error.message +
                                       '). Check the connection and try again.', retry);
                retry.focus();
                throw error;
            });
    }

    // False when the show could not start.
    function startShow(card, audioRate) {
        running = orv._orv_start(card, audioRate) !== 0;
        if (!running) page.error = 'the show did not start (status ' + orv._orv_exit_status() + ')';
        return running;
    }

    // Runs one frame; false once the show has ended.
    function step() {
        if (orv._orv_frame()) running = false;
        return running;
    }

    // ---- Picture ------------------------------------------------------------------------------

    // `pointer`: 320x400 RGBA in the module's memory.
    function draw(pointer) {
        picture.data.set(orv.HEAPU8.subarray(pointer, pointer + Width * Height * 4));
        context.putImageData(picture, 0, 0);
        const now = performance.now();
        if (page.firstFrameMs === null) page.firstFrameMs = now;
        else page.longestGapMs = Math.max(page.longestGapMs, now - page.lastPictureMs);
        page.lastPictureMs = now;
        ++page.pictures;
    }

    // The picture whose sound is heard now (virtual time `heard`), or the latest.
    function present(heard = Infinity) {
        const pointer = orv._orv_take_image(heard);
        if (!pointer) return;
        draw(pointer);
        // The clocks the picture was chosen by, for the page's tests to check the two against
        // each other.
        if (heard !== Infinity)
            page.lastPresent = { picture: orv._orv_picture_machine_seconds(), ...heardFrom };
    }

    // Whole scanlines at a whole factor; at any other size the picture is blended and smoothed.
    // A phone fills its screen unless told otherwise: its whole factor is seldom more than one.
    let fill = (remembered.get('scale') || (matchMedia('(pointer: coarse)').matches ? 'fill'
                                                                                    : 'fit')) === 'fill';
    let smallBlend = false;

    function updateCrt() {
        if (orv) orv._orv_set_crt(crtBox.checked || smallBlend ? 1 : 0);
    }

    // The picture's place in device pixels is the window's (the largest whole vertical factor),
    // or, filling, the largest 4:3 area.
    function layout() {
        if (!orv) return;
        const ratio = window.devicePixelRatio || 1;
        const width = Math.round(stage.clientWidth * ratio);
        const height = Math.round(stage.clientHeight * ratio);
        let rect = orv.HEAP32.subarray(orv._orv_place(width, height) >> 2);
        if (fill) {
            const h = Math.min(height, Math.floor(width * 3 / 4));
            const w = Math.round(h * 4 / 3);
            rect = [(width - w) >> 1, (height - h) >> 1, w, h];
        }
        canvas.style.left = rect[0] / ratio + 'px';
        canvas.style.top = rect[1] / ratio + 'px';
        canvas.style.width = rect[2] / ratio + 'px';
        canvas.style.height = rect[3] / ratio + 'px';
        smallBlend = rect[3] % Height !== 0;
        canvas.classList.toggle('smooth', smallBlend);
        scaleButton.textContent = fill ? 'Fit' : 'Fill';
        updateCrt();
        if (running && orv._orv_paused()) redrawPaused();
    }
    window.addEventListener('resize', layout);

    scaleButton.addEventListener('click', () => {
        fill = !fill;
        remembered.set('scale', fill ? 'fill' : 'fit');
        layout();
    });

    // A paused picture is shown again through the blend now chosen.
    function redrawPaused() {
        draw(orv._orv_show_again());
    }

    // ---- The bar ------------------------------------------------------------------------------

    let barUntil = 0;
    let hovered = false;

    function buildBar() {
        const length = orv._orv_length_seconds();
        $('length').textContent = 'It runs ' + Math.floor(length / 60) + ' min ' +
                                  Math.round(length % 60) + ' s.';
        for (let segment = 2; segment <= orv._orv_segment_count(); ++segment) {
            const mark = document.createElement('div');
            mark.className = 'mark';
            mark.style.left = (100 * orv._orv_segment_seconds(segment) / length) + '%';
            progress.appendChild(mark);
        }
        helpBox.replaceChildren();
        for (let line = 0; orv._orv_help_keys(line); ++line) {
            const keys = document.createElement('dt');
            keys.textContent = orv.UTF8ToString(orv._orv_help_keys(line));
            // The browser keeps F12 for itself; the page has no screenshot key.
            if (keys.textContent === 'F12') continue;
            const action = document.createElement('dd');
            action.textContent = orv.UTF8ToString(orv._orv_help_action(line));
            helpBox.append(keys, action);
        }
    }

    // The DOM is touched only where the text changes.
    const shownText = new Map();
    function setText(element, text) {
        if (shownText.get(element) === text) return;
        shownText.set(element, text);
        element.textContent = text;
        ++page.barWrites;
    }
    function setClass(element, name, on) {
        if (element.classList.contains(name) !== on) element.classList.toggle(name, on);
    }

    // The bar's text is the show's own, as the window shows it.
    function showTime() {
        const seconds = orv._orv_picture_seconds();
        page.pictureSeconds = seconds;
        page.seeking = orv._orv_seeking() !== 0;
        const paused = orv._orv_paused() !== 0;
        const help = orv._orv_help_shown() !== 0;
        if (helpBox.hidden === help) helpBox.hidden = !help;
        setClass(bar, 'shown', help || paused || performance.now() < barUntil);
        if (bar.hidden || !(hovered || bar.classList.contains('shown') ||
                            bar.contains(document.activeElement))) return;
        setText(time, orv.UTF8ToString(orv._orv_status_line()));
        const along = 'scaleX(' + (seconds / orv._orv_length_seconds()).toFixed(4) + ')';
        if (played.style.transform !== along) played.style.transform = along;
        setText(playButton, paused ? 'Play' : 'Pause');
    }

    stage.addEventListener('pointerenter', () => { hovered = true; if (running) showTime(); });
    stage.addEventListener('pointerleave', () => { hovered = false; });

    // DOM key names to the names of the show's key table.
    const KeyNames = { ' ': 'Space', ArrowLeft: 'Left', ArrowRight: 'Right', ArrowUp: 'Up',
                       ArrowDown: 'Down', PageUp: 'PageUp', PageDown: 'PageDown', Home: 'Home',
                       '.': '.', '[': '[', ']': ']', F1: 'F1' };

    // After a seek or a speed change the sound queued is from elsewhere, and the clocks restart.
    function afterControl(control) {
        barUntil = performance.now() + BarShownMs;
        if (control !== HelpControl) {
            flushSound();
            resync();
        }
        present();
        showTime();
        if (page.done) followSeek();
    }

    // A seek into unseen ground runs a slice in each of the page's frames, showing the picture
    // and the bar as it goes; once it lands, the clocks start again from there.
    function seekSlice() {
        step();
        present();
        showTime();
        if (!page.seeking) {
            flushSound();
            resync();
        }
    }

    // In test mode no frames run: the seek is followed on its own.
    function followSeek() {
        if (!running || orv._orv_seeking() === 0) return;
        seekSlice();
        setTimeout(followSeek, 0);
    }

    // The control for the show's key `name`, applied; false when it is none.
    function press(name) {
        if (!running) return false;
        const applied = orv.ccall('orv_key', 'number', ['string'], [name]);
        if (!applied) return false;
        afterControl(applied);
        return true;
    }

    function control(event) {
        const name = KeyNames[event.key];
        if (!name || event.altKey || event.ctrlKey || event.metaKey) return false;
        // Space on a focused button presses the button.
        if (name === 'Space' && event.target instanceof HTMLButtonElement) return false;
        return press(name);
    }

    function seekTo(seconds) {
        if (!running) return;
        orv._orv_seek_seconds(Math.min(Math.max(seconds, 0), orv._orv_length_seconds()));
        afterControl(0);
    }

    progress.addEventListener('click', (event) => {
        const box = progress.getBoundingClientRect();
        const along = Math.min(Math.max((event.clientX - box.left) / box.width, 0), 1);
        seekTo(along * orv._orv_length_seconds());
    });

    // A tap or click on the picture pauses and plays on; on a touch screen it shows the bar too.
    canvas.addEventListener('click', () => press('Space'));
    playButton.addEventListener('click', () => press('Space'));
    $('back').addEventListener('click', () => press('Left'));
    $('on').addEventListener('click', () => press('Right'));

    function toggleFullscreen() {
        if (document.fullscreenElement) document.exitFullscreen();
        else stage.requestFullscreen().catch(() => {});
    }
    $('fullscreen').addEventListener('click', toggleFullscreen);

    // The moment on the picture, as an address that starts there.
    function linkHere() {
        const url = new URL(location.href);
        url.hash = 't=' + Math.floor(orv._orv_picture_seconds());
        history.replaceState(null, '', url);
        const copied = navigator.clipboard ? navigator.clipboard.writeText(url.href)
                                           : Promise.reject(new Error('no clipboard'));
        copied.then(() => { $('link').textContent = 'Copied'; },
                    () => { $('link').textContent = 'In the address'; });
        setTimeout(() => { $('link').textContent = 'Link'; }, 2000);
        return url.href;
    }
    $('link').addEventListener('click', linkHere);
    page.linkHere = linkHere;

    // `#t=SECONDS`, or null.
    function hashSeconds() {
        const match = /(?:^#|&)t=(\d+(?:\.\d+)?)/.exec(location.hash);
        return match ? Number(match[1]) : null;
    }
    window.addEventListener('hashchange', () => {
        const seconds = hashSeconds();
        if (seconds !== null) seekTo(seconds);
    });

    document.addEventListener('keydown', (event) => {
        if (event.key === 'F11' || (event.key === 'Enter' && event.altKey)) {
            event.preventDefault();
            toggleFullscreen();
        } else if (event.key === 'Escape' && running) {
            // In fullscreen the browser takes Escape to leave it. A seek under way stops, and
            // the show runs on from where it stands to see the key.
            orv._orv_press_escape();
            resync();
        } else if (!running && !startScreen.hidden && chooseByKey(event)) {
            event.preventDefault();
        } else if (control(event)) {
            event.preventDefault();
        }
    });
    crtBox.addEventListener('change', () => {
        updateCrt();
        if (running && orv._orv_paused()) redrawPaused();
    });

    // ---- Sound --------------------------------------------------------------------------------

    // The worklet's ring and its counters (audio-worklet.js): shared where the page is isolated
    // from other origins (the server sends the headers for it), else filled by message.
    const Counter = { Written: 0, Played: 1, Starved: 2, Skip: 3, Peak: 4 };

    function sharedRing(frames) {
        const ring = new SharedArrayBuffer(8 * frames), counters = new SharedArrayBuffer(20);
        const samples = new Float32Array(ring), c = new Int32Array(counters);
        return {
            options: { ring, counters, frames },
            attach() {},
            write(from) {
                const written = c[Counter.Written];
                const count = Math.min(from.length / 2, frames - (written - this.played()));
                const at = written % frames, first = Math.min(count, frames - at);
                samples.set(from.subarray(0, 2 * first), 2 * at);
                samples.set(from.subarray(2 * first, 2 * count), 0);
                Atomics.store(c, Counter.Written, written + count);
            },
            skip() { Atomics.store(c, Counter.Skip, c[Counter.Written]); },
            written() { return c[Counter.Written]; },
            played() { return Math.max(Atomics.load(c, Counter.Played), c[Counter.Skip]); },
            starved() { return Atomics.load(c, Counter.Starved); },
            peak() { return Atomics.load(c, Counter.Peak) / 32768; },
        };
    }

    // Buffers go to the worklet and come back, so that none is made per frame once enough are
    // on their way.
    function postedRing(frames) {
        const pool = [];
        let port = null, written = 0, skipAt = 0, reported = 0, reportedAt = 0, starved = 0;
        let peak = 0;
        return {
            options: { frames },
            attach(to) {
                port = to;
                port.onmessage = ({ data }) => {
                    if (data.chunk) {
                        pool.push(data.chunk);
                        return;
                    }
                    reported = data.played;
                    reportedAt = data.time;
                    starved = data.starved;
                    peak = Math.max(peak, data.peak);
                };
            },
            write(from) {
                let chunk = pool.pop();
                if (!chunk || chunk.byteLength < from.byteLength)
                    chunk = new ArrayBuffer(Math.max(from.byteLength, 16384));
                new Float32Array(chunk, 0, from.length).set(from);
                port.postMessage({ chunk, frames: from.length / 2 }, [chunk]);
                written += from.length / 2;
            },
            skip() {
                port.postMessage({ skip: true });
                skipAt = written;
            },
            written() { return written; },
            played() {
                const since = Math.max(0, audio.currentTime - reportedAt) * audio.sampleRate;
                return Math.max(skipAt, Math.min(written, reported + since));
            },
            starved() { return starved; },
            peak() { return peak; },
        };
    }

    let audio = null, output = null, ring = null, gain = null;
    let soundSeconds = 0; // the virtual time up to which the sound is in the ring

    function volume() {
        const value = Number(remembered.get('volume'));
        return remembered.get('volume') !== null && value >= 0 && value <= 1 ? value : 1;
    }
    for (const slider of volumes) {
        slider.value = volume();
        slider.addEventListener('input', () => {
            remembered.set('volume', slider.value);
            for (const other of volumes) other.value = slider.value;
            if (gain) gain.gain.value = Number(slider.value);
        });
    }

    function openAudio() {
        audio = new AudioContext({ latencyHint: 'interactive' });
        page.audio.rate = audio.sampleRate;
        const frames = Math.ceil(RingSeconds * audio.sampleRate);
        page.audio.shared = typeof SharedArrayBuffer === 'function' && self.crossOriginIsolated &&
                            !params.has('posted');
        ring = page.audio.shared ? sharedRing(frames) : postedRing(frames);
        return audio.audioWorklet.addModule('audio-worklet.js').then(() => {
            output = new AudioWorkletNode(audio, 'orv-output', {
                numberOfInputs: 0, outputChannelCount: [2], processorOptions: ring.options,
            });
            ring.attach(output.port);
            gain = new GainNode(audio, { gain: volume() });
            output.connect(gain).connect(audio.destination);
            return audio.resume();
        });
    }

    // The sound the cards wrote since the last call goes into the ring as it stands.
    function sendSound() {
        const frames = orv._orv_audio_frames();
        soundSeconds = orv._orv_machine_seconds();
        if (!frames) return;
        const start = orv._orv_audio_data() >> 2;
        ring.write(orv.HEAPF32.subarray(start, start + 2 * frames));
        orv._orv_audio_clear();
        page.audio.sent += frames;
    }

    // Drops what the worklet has waiting: it belongs to the show time left behind.
    function flushSound() {
        if (!ring) return;
        orv._orv_audio_clear();
        ring.skip();
        soundSeconds = orv._orv_machine_seconds();
    }

    function queuedSeconds() {
        return Math.max(0, ring.written() - ring.played()) / audio.sampleRate;
    }

    // From the worklet to the speaker.
    function outputLatency() {
        return (audio.outputLatency || 0) + (audio.baseLatency || 0);
    }

    // The virtual time of the sound being heard now; Infinity when none is (the latest picture).
    // The clocks it was read from are kept for the page's tests.
    let heardFrom = null;
    function heardSeconds() {
        if (!ring || orv._orv_speed_exponent() !== 0 || orv._orv_paused()) return Infinity;
        heardFrom = { soundSeconds, written: ring.written(), played: ring.played(),
                      latency: outputLatency(), rate: audio.sampleRate, spacing };
        return heardFrom.soundSeconds - Math.max(0, heardFrom.written - heardFrom.played) /
               heardFrom.rate - heardFrom.latency;
    }

    function noteSound() {
        if (!ring) return;
        page.audio.played = ring.played();
        page.audio.starved = ring.starved();
        page.audio.peak = ring.peak();
    }

    // The picture on the canvas against the sound heard, in virtual seconds (positive: the
    // picture is ahead), for the page's tests.
    page.syncOffset = () => {
        const heard = heardSeconds();
        return heard === Infinity ? null : orv._orv_picture_machine_seconds() - heard;
    };

    // ---- Watching -----------------------------------------------------------------------------

    let wallBase = 0, machineBase = 0;

    function resync() {
        wallBase = performance.now();
        machineBase = orv._orv_machine_seconds();
    }

    // At other speeds than the show's own, the sound is muted and the wall clock leads.
    function behind() {
        const speed = orv._orv_speed_exponent();
        if (ring && speed === 0) return queuedSeconds() < AudioLead;
        const target = machineBase + Math.pow(2, speed) * (performance.now() - wallBase) / 1000;
        const now = orv._orv_machine_seconds();
        if (target - now > MaxWallLag) {
            wallBase = performance.now();
            machineBase = now;
        }
        return now < target;
    }

    // The frames the sound needs run first; only then is one picture shown, the one heard, and
    // the rest are skipped.
    // How often the page gets to show a picture, smoothed; on a machine too slow to show every
    // retrace, the show skips the ones that could not be shown before it scans them out.
    let tickMs = 1000 / 60, lastTickAt = 0, spacing = 0;

    function paceSpacing(start) {
        if (lastTickAt) tickMs += 0.1 * (Math.min(start - lastTickAt, 250) - tickMs);
        lastTickAt = start;
        const wanted = Math.max(0, tickMs / 1000 - 1 / 70 - 0.002);
        if (Math.abs(wanted - spacing) > 0.002) {
            spacing = wanted;
            orv._orv_set_picture_spacing(spacing);
        }
    }

    function tick() {
        if (running && orv._orv_seeking() !== 0) {
            seekSlice();
            requestAnimationFrame(tick);
            return;
        }
        const paused = orv._orv_paused() !== 0;
        const start = performance.now(), end = start + FrameBudgetMs;
        paceSpacing(start);
        let now = start;
        while (running && !paused && behind() && now < end) {
            step();
            if (ring) sendSound();
            now = performance.now();
            ++page.cost.frames;
        }
        noteSound();
        present(heardSeconds());
        const presented = performance.now();
        showTime();
        const cost = page.cost;
        cost.framesMs += now - start;
        cost.presentMs += presented - now;
        cost.barMs += performance.now() - presented;
        if (running) requestAnimationFrame(tick);
        else ended();
    }

    function ended() {
        page.ended = true;
        if (audio) audio.close();
        audio = output = ring = gain = null;
        page.audio.sent = 0;
        bar.hidden = true;
        startScreen.hidden = false;
        // The show's sign-off line is the last thing it prints.
        say(page.output.filter((line) => line.trim()).pop() || 'The show has ended.');
        focusCard();
    }

    function watch(card) {
        page.ended = false;
        page.output = [];
        remembered.set('card', card);
        const crt = $('start-crt').checked;
        remembered.set('crt', crt ? 1 : 0);
        startScreen.hidden = true;
        bar.hidden = false;
        crtBox.checked = crt;
        const opened = card === Cards.none ? Promise.resolve() : openAudio();
        opened.then(() => {
            updateCrt();
            if (!startShow(card, audio ? audio.sampleRate : 0)) {
                ended();
                return;
            }
            const from = hashSeconds();
            if (from) orv._orv_seek_seconds(Math.min(from, orv._orv_length_seconds()));
            barUntil = performance.now() + BarShownMs;
            resync();
            requestAnimationFrame(tick);
        }).catch((error) => {
            page.error = String(error);
            startScreen.hidden = false;
            say('The sound could not be opened: ' + error);
        });
    }

    // ---- The start screen ---------------------------------------------------------------------

    function focusCard() {
        const last = remembered.get('card');
        const chosen = cardButtons.find((button) => button.dataset.card === last);
        for (const button of cardButtons) button.classList.toggle('remembered', button === chosen);
        (chosen || cardButtons[0]).focus();
    }

    // The DOS menu's own keys choose as it did; F1 shows the keys the show will take.
    function chooseByKey(event) {
        if (event.altKey || event.ctrlKey || event.metaKey || !orv) return false;
        if (event.key === 'F1') {
            helpBox.hidden = !helpBox.hidden;
            return true;
        }
        const button = cardButtons.find((b) => b.dataset.key === event.key.toLowerCase());
        if (!button || button.disabled) return false;
        button.click();
        return true;
    }

    function ready() {
        say('');
        $('start-crt').checked = remembered.get('crt') === '1';
        for (const button of cardButtons) {
            button.disabled = false;
            button.onclick = () => {
                helpBox.hidden = true;
                watch(Number(button.dataset.card));
            };
        }
        focusCard();
    }

    // ---- Test mode ----------------------------------------------------------------------------

    // Runs in virtual time, in slices that leave the browser its thread.
    function runFast(untilDone) {
        const sliceEnd = performance.now() + 40;
        while (running && performance.now() < sliceEnd) {
            step();
            if (untilDone()) return;
        }
        setTimeout(() => runFast(untilDone), 0);
    }

    function testMode() {
        startScreen.hidden = true;
        const card = Cards[params.get('sound') || 'gus'];
        const moments = (params.get('at') || '').split(',').filter((t) => t !== '').map(Number);
        const listen = params.has('listen');
        if (card === undefined || moments.some((t) => !(t >= 0))) {
            page.error = 'bad test parameters';
            return;
        }
        orv._orv_set_crt(params.has('crt') ? 1 : 0);
        for (const seconds of moments) orv._orv_capture_at(seconds);
        // The pictures at the moments asked for; showCapture(i) puts one on the canvas.
        page.captures = 0;
        page.showCapture = (index) => draw(orv._orv_captured(index));
        page.heapBytes = () => orv.HEAPU8.length;
        const sound = { frames: 0, sumSquares: 0, peak: 0 };
        const measure = () => {
            const frames = orv._orv_audio_frames();
            const start = orv._orv_audio_data() >> 2;
            for (let i = 0; i < 2 * frames; ++i) {
                const v = orv.HEAPF32[start + i];
                sound.sumSquares += v * v;
                sound.peak = Math.max(sound.peak, Math.abs(v));
            }
            sound.frames += frames;
            orv._orv_audio_clear();
        };
        const finish = () => {
            page.captures = orv._orv_captured_count();
            present(); // where the show stands, for the keys
            if (page.captures) draw(orv._orv_captured(page.captures - 1));
            bar.hidden = false;
            hovered = true;
            showTime();
            page.done = true;
        };
        if (!startShow(card, listen ? ListenRate : 0)) return;
        runFast(() => {
            if (listen) measure();
            if (!running) {
                page.ended = true;
                if (listen) {
                    page.sound = { seconds: sound.frames / ListenRate, rate: ListenRate,
                                   rms: Math.sqrt(sound.sumSquares / Math.max(1, 2 * sound.frames)),
                                   peak: sound.peak };
                }
                finish();
                return true;
            }
            if (!listen && orv._orv_captured_count() === moments.length) {
                finish();
                return true;
            }
            return false;
        });
    }

    function start() {
        load().then(() => {
            if (params.has('deterministic')) testMode();
            else ready();
        }, () => {});
    }
    start();
})();
