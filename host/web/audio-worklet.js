// Plays the show's sound from a ring that the page fills; reports how much it has played, which
// is the clock the page runs the show by.
const RingSeconds = 2;
const ReportEvery = 8; // render quanta

class OrvOutput extends AudioWorkletProcessor {
    constructor() {
        super();
        this.size = Math.ceil(RingSeconds * sampleRate);
        this.left = new Float32Array(this.size);
        this.right = new Float32Array(this.size);
        this.written = 0; // frames ever written
        this.played = 0;  // frames ever played
        this.peak = 0;    // since the last report
        this.starved = 0; // frames of silence played since the first sound came
        this.quanta = 0;
        this.port.onmessage = (event) => {
            if (event.data.flush) this.flush();
            else this.write(event.data.left, event.data.right);
        };
    }

    // Frames that do not fit are dropped: the page keeps far less than the ring waiting.
    write(left, right) {
        const room = this.size - (this.written - this.played);
        const count = Math.min(left.length, room);
        for (let i = 0; i < count; ++i) {
            const at = (this.written + i) % this.size;
            this.left[at] = left[i];
            this.right[at] = right[i];
        }
        this.written += count;
    }

    // What waits is skipped, as if played: the page counts it heard.
    flush() {
        this.played = this.written;
        this.port.postMessage({ played: this.played, time: currentTime, peak: 0,
                                starved: this.starved });
    }

    process(inputs, outputs) {
        const out = outputs[0];
        const frames = out[0].length;
        const count = Math.min(frames, this.written - this.played);
        for (let i = 0; i < count; ++i) {
            const at = (this.played + i) % this.size;
            const l = this.left[at], r = this.right[at];
            out[0][i] = l;
            if (out[1]) out[1][i] = r;
            this.peak = Math.max(this.peak, Math.abs(l), Math.abs(r));
        }
        if (this.written > 0) this.starved += frames - count;
        for (let i = count; i < frames; ++i) {
            out[0][i] = 0;
            if (out[1]) out[1][i] = 0;
        }
        this.played += count;
        if (++this.quanta % ReportEvery === 0) {
            this.port.postMessage({ played: this.played, time: currentTime, peak: this.peak,
                                    starved: this.starved });
            this.peak = 0;
        }
        return true;
    }
}

registerProcessor('orv-output', OrvOutput);
