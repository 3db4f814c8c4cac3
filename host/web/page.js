// The page around the show: the start screen with the card choice, the picture at 4:3 with whole
// scanlines, the show time, fullscreen, and the sound through an AudioWorklet. The show runs a
// frame at a time; with sound, the next frame runs when the sound queued ahead of what is heard
// runs short (the audio clock leads), without sound when the wall clock says so.
//
// The window's keys work here too (the key table is the show's own): pause, seeks, one tick on,
// speed and the key list; the bar's progress line seeks where it is clicked.
//
// Test mode: ?deterministic&at=S[,S...] shows the picture at show time S (the last one given),
// run in virtual time as fast as the machine allows; ?deterministic&listen runs the whole show and
// measures its sound. Both take &sound=gus|sb|sbpro|none (default gus) and &crt.
'use strict';

(function () {
    const Width = 320, Height = 400;
    const Cards = { none: 0, gus: 1, sb: 2, sbpro: 3 };
    const AudioLead = 0.15;     // seconds of sound queued ahead of what is heard
    const MaxFramesPerTick = 6; // a late page catches up over several ticks, not at once
    const MaxWallLag = 0.25;    // without sound, a machine this far behind does not sprint
    const ListenRate = 44100;

    const params = new URLSearchParams(location.search);
    const stage = document.getElementById('stage');
    const canvas = document.getElementById('screen');
    const context = canvas.getContext('2d');
    const picture = context.createImageData(Width, Height);
    const startScreen = document.getElementById('start');
    const status = document.getElementById('status');
    const bar = document.getElementById('bar');
    const time = document.getElementById('time');
    const crtBox = document.getElementById('crt');
    const segmentLabel = document.getElementById('segment');
    const stateLabel = document.getElementById('state');
    const progress = document.getElementById('progress');
    const played = document.getElementById('played');
    const helpBox = document.getElementById('help');
    const BarShownMs = 3000;
    // The show's Control numbers that the page treats apart.
    const HelpControl = 10;

    // What the page has done, for its tests and for the controls to come.
    const page = {
        readyMs: null,      // the module and its data loaded
        firstFrameMs: null, // the first picture on the canvas
        output: [],         // what the show printed
        ended: false,
        done: false,        // test mode finished
        audio: { rate: 0, played: 0, peak: 0, sent: 0, starved: 0 }, // frames of the worklet's sound
        sound: null,        // test mode listen: the whole show's sound
        error: null,
        pictureSeconds: 0,  // the show time of the picture on the canvas
        pictures: 0,        // pictures put on the canvas
        lastPictureMs: 0,
        longestGapMs: 0,    // the longest wait between two pictures
    };
    window.orvPage = page;

    let orv = null;
    let running = false; // started and not yet ended

    const loaded = createOrv({
        locateFile: (file) => file,
        print: (text) => page.output.push(text),
        printErr: (text) => console.warn(text),
    }).then((module) => {
        orv = module;
        page.readyMs = performance.now();
        layout();
        buildBar();
        return module;
    }, (error) => {
        page.error = String(error);
        status.textContent = 'The show could not be loaded: ' + error;
        throw error;
    });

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

    function draw(pointer) {
        const rgb = orv.HEAPU8.subarray(pointer, pointer + Width * Height * 3);
        const rgba = picture.data;
        for (let i = 0, j = 0; i < rgb.length; i += 3, j += 4) {
            rgba[j] = rgb[i];
            rgba[j + 1] = rgb[i + 1];
            rgba[j + 2] = rgb[i + 2];
            rgba[j + 3] = 255;
        }
        context.putImageData(picture, 0, 0);
        const now = performance.now();
        if (page.firstFrameMs === null) page.firstFrameMs = now;
        else page.longestGapMs = Math.max(page.longestGapMs, now - page.lastPictureMs);
        page.lastPictureMs = now;
        ++page.pictures;
    }

    function present() {
        const pointer = orv._orv_take_image();
        if (pointer) draw(pointer);
    }

    // The picture's place in device pixels is the window's: the largest whole vertical factor.
    function layout() {
        if (!orv) return;
        const ratio = window.devicePixelRatio || 1;
        const width = Math.round(stage.clientWidth * ratio);
        const height = Math.round(stage.clientHeight * ratio);
        const rect = orv.HEAP32.subarray(orv._orv_place(width, height) >> 2);
        canvas.style.left = rect[0] / ratio + 'px';
        canvas.style.top = rect[1] / ratio + 'px';
        canvas.style.width = rect[2] / ratio + 'px';
        canvas.style.height = rect[3] / ratio + 'px';
    }
    window.addEventListener('resize', layout);

    function clock(seconds) {
        const minutes = Math.floor(seconds / 60);
        return minutes + ':' + (seconds - minutes * 60).toFixed(1).padStart(4, '0');
    }

    // ---- The bar ------------------------------------------------------------------------------

    let barUntil = 0;

    function buildBar() {
        const length = orv._orv_length_seconds();
        for (let segment = 2; segment <= orv._orv_segment_count(); ++segment) {
            const mark = document.createElement('div');
            mark.className = 'mark';
            mark.style.left = (100 * orv._orv_segment_seconds(segment) / length) + '%';
            progress.appendChild(mark);
        }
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

    function showTime() {
        const seconds = orv._orv_picture_seconds();
        page.pictureSeconds = seconds;
        time.textContent = clock(seconds);
        segmentLabel.textContent = '/ ' + clock(orv._orv_length_seconds()) + '  segment ' +
                                   orv._orv_segment() + '/' + orv._orv_segment_count();
        played.style.width = (100 * seconds / orv._orv_length_seconds()) + '%';
        const speed = orv._orv_speed_exponent();
        stateLabel.textContent = (orv._orv_paused() ? 'paused ' : '') +
            (speed > 0 ? (1 << speed) + 'x' : speed < 0 ? '1/' + (1 << -speed) + 'x' : '');
        const help = orv._orv_help_shown() !== 0;
        helpBox.hidden = !help;
        bar.classList.toggle('shown',
                             help || orv._orv_paused() !== 0 || performance.now() < barUntil);
    }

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
    }

    function control(event) {
        const name = KeyNames[event.key];
        if (!name || !running || event.altKey || event.ctrlKey || event.metaKey) return false;
        const applied = orv.ccall('orv_key', 'number', ['string'], [name]);
        if (!applied) return false;
        afterControl(applied);
        return true;
    }

    progress.addEventListener('click', (event) => {
        if (!running) return;
        const box = progress.getBoundingClientRect();
        const along = Math.min(Math.max((event.clientX - box.left) / box.width, 0), 1);
        orv._orv_seek_seconds(along * orv._orv_length_seconds());
        afterControl(0);
    });

    function toggleFullscreen() {
        if (document.fullscreenElement) document.exitFullscreen();
        else stage.requestFullscreen().catch(() => {});
    }
    document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
    document.addEventListener('keydown', (event) => {
        if (event.key === 'F11' || (event.key === 'Enter' && event.altKey)) {
            event.preventDefault();
            toggleFullscreen();
        } else if (event.key === 'Escape' && running) {
            // In fullscreen the browser takes Escape to leave it.
            orv._orv_press_escape();
        } else if (control(event)) {
            event.preventDefault();
        }
    });
    crtBox.addEventListener('change', () => orv._orv_set_crt(crtBox.checked ? 1 : 0));

    // ---- Sound --------------------------------------------------------------------------------

    let audio = null, output = null;
    let heardFrames = 0, playedAt = 0; // the worklet's last report, in frames and its clock

    function openAudio() {
        audio = new AudioContext({ latencyHint: 'interactive' });
        page.audio.rate = audio.sampleRate;
        return audio.audioWorklet.addModule('audio-worklet.js').then(() => {
            output = new AudioWorkletNode(audio, 'orv-output',
                                          { numberOfInputs: 0, outputChannelCount: [2] });
            output.port.onmessage = (event) => {
                heardFrames = event.data.played;
                playedAt = event.data.time;
                page.audio.played = heardFrames;
                page.audio.peak = Math.max(page.audio.peak, event.data.peak);
                page.audio.starved = event.data.starved;
            };
            output.connect(audio.destination);
            return audio.resume();
        });
    }

    // The sound the cards wrote since the last call, as float channels.
    function takeSound() {
        const frames = orv._orv_audio_frames();
        if (!frames) return null;
        const start = orv._orv_audio_data() >> 1;
        const left = new Float32Array(frames), right = new Float32Array(frames);
        for (let i = 0; i < frames; ++i) {
            left[i] = orv.HEAP16[start + 2 * i] / 32768;
            right[i] = orv.HEAP16[start + 2 * i + 1] / 32768;
        }
        orv._orv_audio_clear();
        return { left, right };
    }

    function sendSound() {
        const sound = takeSound();
        if (!sound) return;
        page.audio.sent += sound.left.length;
        output.port.postMessage(sound, [sound.left.buffer, sound.right.buffer]);
    }

    // Drops what the worklet has waiting: it belongs to the show time left behind.
    function flushSound() {
        if (!output) return;
        output.port.postMessage({ flush: true });
        heardFrames = page.audio.sent;
        playedAt = audio.currentTime;
    }

    function queuedSeconds() {
        const heard = heardFrames + Math.max(0, audio.currentTime - playedAt) * audio.sampleRate;
        return Math.max(0, page.audio.sent - heard) / audio.sampleRate;
    }

    // ---- Watching -----------------------------------------------------------------------------

    let wallBase = 0, machineBase = 0;

    function resync() {
        wallBase = performance.now();
        machineBase = orv._orv_machine_seconds();
    }

    // At other speeds than the show's own, the sound is muted and the wall clock leads.
    function behind() {
        const speed = orv._orv_speed_exponent();
        if (output && speed === 0) return queuedSeconds() < AudioLead;
        const target = machineBase + Math.pow(2, speed) * (performance.now() - wallBase) / 1000;
        const now = orv._orv_machine_seconds();
        if (target - now > MaxWallLag) {
            wallBase = performance.now();
            machineBase = now;
        }
        return now < target;
    }

    function tick() {
        const paused = orv._orv_paused() !== 0;
        for (let i = 0; i < MaxFramesPerTick && running && !paused && behind(); ++i) {
            step();
            if (output) sendSound();
        }
        present();
        showTime();
        if (running) requestAnimationFrame(tick);
        else ended();
    }

    function ended() {
        page.ended = true;
        if (audio) audio.close();
        audio = output = null;
        heardFrames = playedAt = 0;
        page.audio.sent = 0;
        bar.hidden = true;
        startScreen.hidden = false;
        // The show's sign-off line is the last thing it prints.
        status.textContent = page.output.filter((line) => line.trim()).pop() || 'The show has ended.';
    }

    function watch(card) {
        page.ended = false;
        page.output = [];
        const crt = document.getElementById('start-crt').checked;
        startScreen.hidden = true;
        bar.hidden = false;
        crtBox.checked = crt;
        const opened = card === Cards.none ? Promise.resolve() : openAudio();
        opened.then(() => {
            orv._orv_set_crt(crt ? 1 : 0);
            if (!startShow(card, audio ? audio.sampleRate : 0)) {
                ended();
                return;
            }
            resync();
            requestAnimationFrame(tick);
        }).catch((error) => {
            page.error = String(error);
            startScreen.hidden = false;
            status.textContent = 'The sound could not be opened: ' + error;
        });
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
            const start = orv._orv_audio_data() >> 1;
            for (let i = 0; i < 2 * frames; ++i) {
                const v = orv.HEAP16[start + i] / 32768;
                sound.sumSquares += v * v;
                sound.peak = Math.max(sound.peak, Math.abs(v));
            }
            sound.frames += frames;
            orv._orv_audio_clear();
        };
        const finish = () => {
            page.captures = orv._orv_captured_count();
            if (page.captures) draw(orv._orv_captured(page.captures - 1));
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

    loaded.then(() => {
        if (params.has('deterministic')) {
            testMode();
            return;
        }
        status.textContent = '';
        for (const button of document.querySelectorAll('#cards button')) {
            button.disabled = false;
            button.onclick = () => watch(Number(button.dataset.card));
        }
    });
})();
