// Makes a copy of assets/ grown to the game's full size, to time the bake before all the art
// exists: 180 game textures, 110 bundle textures (30 of them full-stage 320 x 480) and 31 clips,
// made by repeating the real entries under new names. Usage: node stress-assets.mjs SRC OUT
import fs from 'node:fs';
import path from 'node:path';

const [src, out] = process.argv.slice(2);
if (!src || !out) {
  console.error('usage: node stress-assets.mjs SRC OUT');
  process.exit(2);
}
fs.rmSync(out, { recursive: true, force: true });
fs.cpSync(src, out, { recursive: true });

const read = (f) => JSON.parse(fs.readFileSync(path.join(out, f), 'utf8'));
const write = (f, j) => fs.writeFileSync(path.join(out, f), JSON.stringify(j, null, 1));

function grow(entries, count, make) {
  const base = entries.slice();
  for (let i = 0; entries.length < count; ++i) entries.push(make(base[i % base.length], i));
}

const game = read('textures.json');
// Most of the game's textures are buttons, boards and pictures of about 100 units: copies of the
// big shell pictures are shrunk to that (a layer box larger than its entry is clipped).
const shrink = (e) => {
  const k = Math.min(1, 110 / Math.max(e.width, e.height));
  return { width: Math.max(1, Math.round(e.width * k)), height: Math.max(1, Math.round(e.height * k)) };
};
grow(game.textures, 180, (e, i) => ({ ...e, ...shrink(e), name: `${e.name}Copy${i}`, atlas: (i % 2) + 1 }));
write('textures.json', game);

const bundle = read('clips/textures.json');
const stage = bundle.textures.filter((e) => e.width >= 300 && e.height >= 400);
const small = bundle.textures.filter((e) => !(e.width >= 300 && e.height >= 400));
let full = stage.length;
grow(bundle.textures, 80, (e, i) => ({ ...small[i % small.length], name: `${small[i % small.length].name}Copy${i}` }));
for (let i = 0; full < 30; ++i, ++full) {
  const e = stage[i % stage.length];
  bundle.textures.push({ ...e, name: `${e.name}Stage${i}` });
}
write('clips/textures.json', bundle);

const clips = fs.readdirSync(path.join(out, 'clips')).filter((f) => f.endsWith('.json') && f !== 'textures.json');
for (let i = 0; clips.length + i < 31; ++i) {
  const from = clips[i % clips.length];
  fs.copyFileSync(path.join(out, 'clips', from), path.join(out, 'clips', `${path.basename(from, '.json')}Copy${i}.json`));
}
console.log(`${game.textures.length} game textures, ${bundle.textures.length} bundle textures (${full} full-stage)`);
