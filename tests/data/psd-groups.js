// Writes psd-groups.psd with the ag-psd library: a 6x4 document with a background, a group holding
// a hidden half-opacity layer, and a group with a nested group. Layers are listed bottom first.
// Usage: NODE_PATH=<folder>/node_modules node psd-groups.js psd-groups.psd
const fs = require('fs');
const { writePsdBuffer } = require('ag-psd');

function solid(w, h, rgba, topRow) {
  const data = new Uint8ClampedArray(w * h * 4);
  for (let y = 0; y < h; ++y)
    for (let x = 0; x < w; ++x) data.set(y === 0 && topRow ? topRow : rgba, (y * w + x) * 4);
  return { width: w, height: h, data };
}

const W = 6, H = 4;
const a0 = { name: 'a0', left: 0, top: 2, imageData: solid(2, 2, [0, 255, 0, 255]) };
const b0 = { name: 'b0', left: 5, top: 3, imageData: solid(1, 1, [10, 20, 30, 255]) };
const c0 = { name: 'c0', left: 4, top: 1, imageData: solid(1, 2, [200, 100, 50, 255]) };
const psd = {
  width: W, height: H,
  children: [
    { name: 'Background', left: 0, top: 0,
      imageData: solid(W, H, [255, 255, 255, 255], [255, 0, 0, 255]) },
    { name: 'Group A', opened: true, children: [
      a0,
      { name: 'a1 hidden', left: 3, top: 0, hidden: true, opacity: 0.5,
        imageData: solid(2, 1, [0, 0, 255, 128]) },
    ] },
    { name: 'Gruppe B \u00e4', children: [b0, { name: 'Inner', children: [c0] }] },
  ],
};

// The library writes no composite of its own: paint the visible layers (all opaque) by hand.
psd.imageData = solid(W, H, [255, 255, 255, 255], [255, 0, 0, 255]);
for (const layer of [a0, b0, c0])
  for (let y = 0; y < layer.imageData.height; ++y)
    for (let x = 0; x < layer.imageData.width; ++x) {
      const s = (y * layer.imageData.width + x) * 4, d = ((layer.top + y) * W + layer.left + x) * 4;
      psd.imageData.data.set(layer.imageData.data.slice(s, s + 4), d);
    }
fs.writeFileSync(process.argv[2] || 'psd-groups.psd', writePsdBuffer(psd));
