// Makes the start screen's still from a screenshot of the show: the 320x400 picture of red, green
// and blue scanlines brought to 320x240 at 4:3, each row the mean light of the scanlines it
// covers after each has been mixed with its two neighbours, so that the three colours read as
// one, as they do on the monitor. Usage:
//   node still.js SCREENSHOT.png STILL.png
'use strict';
const fs = require('fs');
const { decodePng, encodePng } = require('./png');

const toLinear = (v) => { const c = v / 255; return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4; };
const toSrgb = (c) => Math.round(255 * (c <= 0.0031308 ? 12.92 * c : 1.055 * c ** (1 / 2.4) - 0.055));

function makeStill(picture, height) {
    const { width } = picture;
    const row = width * 3;
    const lines = Float64Array.from(picture.rgb, toLinear);
    const linear = lines.map((v, i) => {
        const y = Math.floor(i / row);
        const above = y > 0 ? lines[i - row] : v, below = y + 1 < picture.height ? lines[i + row] : v;
        return (above + v + below) / 3;
    });
    const out = Buffer.alloc(width * height * 3);
    const scale = picture.height / height;
    for (let y = 0; y < height; ++y) {
        const top = y * scale, bottom = (y + 1) * scale;
        for (let i = 0; i < width * 3; ++i) {
            let sum = 0;
            for (let line = Math.floor(top); line < bottom; ++line) {
                const cover = Math.min(bottom, line + 1) - Math.max(top, line);
                sum += cover * linear[line * row + i];
            }
            out[y * width * 3 + i] = toSrgb(Math.min(1, sum / scale));
        }
    }
    return encodePng(width, height, out);
}

module.exports = { makeStill };

if (require.main === module) {
    const [input, output] = process.argv.slice(2);
    fs.writeFileSync(output, makeStill(decodePng(fs.readFileSync(input)), 240));
}
