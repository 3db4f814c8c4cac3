// Plays the show's sound from a ring of interleaved stereo floats that the page fills, and counts
// what it has played, which is the clock the page runs the show by. Where the page may share
// memory the ring and its counters are shared with it, and no message passes per frame; else the
// page posts the sound in pooled buffers, which go back to it once copied.
//
// The counters (Int32, in frames): Written by the page, Played and Starved by the worklet, and
// Skip, set by the page, before which nothing is played: what waits there belongs to show time
// left behind.
const Counter = { Written: 0, Played: 1, Starved: 2, Skip: 3, Peak: 4 };
const ReportEvery = 2; // render quanta, when the page is told by message

class OrvOutput extends AudioWorkletProcessor {
    constructor(options) {
        super();
        const { ring, counters, frames } = options.processorOptions;
        this.shared = Boolean(ring);
        this.ring = ring ? new Float32Array(ring) : new Float32Array(2 * frames);
        this.counters = counters ? new Int32Array(counters) : new Int32Array(5);
        this.size = this.ring.length / 2;
        this.peak = 0; // since the last report
        this.quanta = 0;
        if (!this.shared) this.port.onmessage = (event) => this.receive(event.data);
    }

    // Frames that do not fit are dropped: the page keeps far less than the ring waiting.
    receive({ chunk, frames, skip }) {
        if (skip) {
            this.counters[Counter.Skip] = this.counters[Counter.Written];
            return;
        }
        const written = this.counters[Counter.Written];
        const count = Math.min(frames, this.size - (written - this.counters[Counter.Played]));
        const at = written % this.size;
        const first = Math.min(count, this.size - at);
        const samples = new Float32Array(chunk, 0, 2 * count);
        this.ring.set(samples.subarray(0, 2 * first), 2 * at);
        this.ring.set(samples.subarray(2 * first), 0);
        this.counters[Counter.Written] = written + count;
        this.port.postMessage({ chunk }, [chunk]);
    }

    process(inputs, outputs) {
        const out = outputs[0];
        const frames = out[0].length;
        const c = this.counters;
        const written = Atomics.load(c, Counter.Written);
        let played = Math.max(c[Counter.Played], Atomics.load(c, Counter.Skip));
        const count = Math.min(frames, written - played);
        for (let i = 0; i < count; ++i) {
            const at = 2 * ((played + i) % this.size);
            const l = this.ring[at], r = this.ring[at + 1];
            out[0][i] = l;
            if (out[1]) out[1][i] = r;
            this.peak = Math.max(this.peak, Math.abs(l), Math.abs(r));
        }
        for (let i = count; i < frames; ++i) {
            out[0][i] = 0;
            if (out[1]) out[1][i] = 0;
        }
        played += count;
        if (written > 0) Atomics.add(c, Counter.Starved, frames - count);
        Atomics.store(c, Counter.Played, played);
        if (this.shared) {
            // The peak is for the page's tests; it is read now and then, never reset.
            c[Counter.Peak] = Math.max(c[Counter.Peak], Math.round(this.peak * 32768));
        } else if (++this.quanta % ReportEvery === 0) {
            this.port.postMessage({ played, starved: c[Counter.Starved], time: currentTime,
                                    peak: this.peak });
            this.peak = 0;
        }
        return true;
    }
}

registerProcessor('orv-output', OrvOutput);
