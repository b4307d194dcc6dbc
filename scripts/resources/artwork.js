#!/usr/bin/env node
// Rasterises every picture the artwork name table can produce into resources/artwork/ at twice
// the size the views draw (64 px): country flags from flag-icons (MIT), crypto asset logos from
// cryptocurrency-icons (CC0), and our own drawings in drawings/ (gold, silver, coin, oil and the
// converter's "ui-scale" icon). Needs rsvg-convert (Debian librsvg2-bin).
//
// Usage: cd scripts/resources && npm ci && node artwork.js

'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const modules = path.join(__dirname, 'node_modules');
const out = path.join(__dirname, '..', '..', 'resources', 'artwork');

// The flag table of the artwork names (currency code -> country), plus the rial's "ir".
const COUNTRIES = [
  'us', 'eu', 'ae', 'gb', 'tr', 'ch', 'cn', 'jp', 'kr', 'ca', 'au', 'nz',
  'sg', 'in', 'pk', 'iq', 'sy', 'af', 'dk', 'se', 'no', 'sa', 'qa', 'om',
  'kw', 'bh', 'my', 'th', 'hk', 'ru', 'az', 'am', 'ge', 'kg', 'tj', 'tm',
  'ir',
];

// Crypto asset ids -> ticker file of cryptocurrency-icons.
const CRYPTO = {
  bitcoin: 'btc',
  ethereum: 'eth',
  tether: 'usdt',
  solana: 'sol',
  binancecoin: 'bnb',
  ripple: 'xrp',
  dogecoin: 'doge',
  cardano: 'ada',
};

const OWN = ['asset-gold', 'asset-silver', 'asset-coin', 'asset-oil', 'ui-scale'];

// Flags get rounded corners and a faint edge so white flags still show on a white card.
function roundedFlag(svgText) {
  const inner = svgText.replace(/<\?xml[^>]*>/, '').replace(/<svg\b([^>]*)>/, (match, attrs) => {
    const kept = attrs.replace(/\s(width|height|x|y)="[^"]*"/g, '');
    return '<svg' + kept + ' x="0" y="0" width="640" height="480">';
  });
  return [
    '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 640 480">',
    '<defs><clipPath id="quillaven-round"><rect width="640" height="480" rx="56"/></clipPath></defs>',
    '<g clip-path="url(#quillaven-round)">',
    inner,
    '</g>',
    '<rect x="6" y="6" width="628" height="468" rx="52" fill="none" stroke="#000" stroke-opacity="0.14" stroke-width="12"/>',
    '</svg>',
  ].join('\n');
}

function rasterise(svgFile, pngFile, width, height) {
  execFileSync('rsvg-convert', ['-w', String(width), '-h', String(height), '-o', pngFile, svgFile]);
}

fs.mkdirSync(out, { recursive: true });
for (const old of fs.readdirSync(out)) {
  if (old.endsWith('.png')) fs.unlinkSync(path.join(out, old));
}
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quillaven-artwork-'));
let count = 0;

for (const country of COUNTRIES) {
  const source = fs.readFileSync(path.join(modules, 'flag-icons', 'flags', '4x3', country + '.svg'), 'utf8');
  const svg = path.join(scratch, 'flag-' + country + '.svg');
  fs.writeFileSync(svg, roundedFlag(source));
  rasterise(svg, path.join(out, 'flag-' + country + '.png'), 64, 48);
  count++;
}

for (const [id, ticker] of Object.entries(CRYPTO)) {
  const svg = path.join(modules, 'cryptocurrency-icons', 'svg', 'color', ticker + '.svg');
  rasterise(svg, path.join(out, 'asset-' + id + '.png'), 64, 64);
  count++;
}

for (const name of OWN) {
  rasterise(path.join(__dirname, 'drawings', name + '.svg'), path.join(out, name + '.png'), 64, 64);
  count++;
}

fs.copyFileSync(path.join(modules, 'flag-icons', 'LICENSE'), path.join(out, 'LICENSE-flag-icons.txt'));
fs.rmSync(scratch, { recursive: true, force: true });
console.error('artwork.js: wrote ' + count + ' pictures to resources/artwork/');
