#!/usr/bin/env node
// Writes resources/icons/: one SVG per system symbol name the views ask for, named after the
// symbol ("chart.line.uptrend.xyaxis.svg"), drawn in currentColor so the views can tint them.
// Most come from Lucide (lucide-static, ISC); filled variants Lucide lacks are drawn here.
// Also writes icons.json (symbol -> source) and Lucide's licence.
//
// Usage: cd scripts/resources && npm ci && node icons.js

'use strict';

const fs = require('fs');
const path = require('path');

const lucide = path.join(__dirname, 'node_modules', 'lucide-static');
const out = path.join(__dirname, '..', '..', 'resources', 'icons');

// Symbol name -> Lucide icon.
const FROM_LUCIDE = {
  'arrow.clockwise': 'rotate-cw',
  'arrow.clockwise.circle': 'refresh-cw',
  'arrow.counterclockwise': 'rotate-ccw',
  'arrow.down.circle': 'circle-arrow-down',
  'arrow.down.right': 'arrow-down-right',
  'arrow.left.arrow.right': 'arrow-right-left',
  'arrow.up.right': 'arrow-up-right',
  'bell': 'bell',
  'bell.slash': 'bell-off',
  'calendar': 'calendar',
  'calendar.badge.clock': 'calendar-clock',
  'calendar.badge.plus': 'calendar-plus',
  'chart.line.uptrend.xyaxis': 'chart-line',
  'chart.xyaxis.line': 'chart-spline',
  'checkmark': 'check',
  'checkmark.circle': 'circle-check',
  'chevron.down': 'chevron-down',
  'chevron.left': 'chevron-left',
  'chevron.right': 'chevron-right',
  'chevron.up': 'chevron-up',
  'clock': 'clock',
  'clock.badge.exclamationmark': 'clock-alert',
  'doc.on.doc': 'files',
  'exclamationmark.circle': 'circle-alert',
  'exclamationmark.triangle': 'triangle-alert',
  'globe': 'globe',
  'line.3.horizontal': 'menu',
  'link': 'link',
  'list.bullet': 'list',
  'magnifyingglass': 'search',
  'mappin.and.ellipse': 'map-pinned',
  'minus': 'minus',
  'note.text': 'file-text',
  'paintpalette': 'palette',
  'plus': 'plus',
  'plus.circle': 'circle-plus',
  'rectangle.on.rectangle': 'copy',
  'slider.horizontal.3': 'sliders-horizontal',
  'sparkle': 'sparkle',
  'square.and.arrow.down': 'download',
  'square.and.arrow.up': 'share',
  'square.grid.2x2': 'layout-grid',
  'trash': 'trash-2',
  'waveform.path': 'audio-waveform',
  'wifi.exclamationmark': 'wifi-off',
  'xmark': 'x',
};

// Filled variants: the Lucide icon with one of its paths (by position) filled.
const FILLED_FROM_LUCIDE = {
  'megaphone.fill': ['megaphone', 0],
  'moon.stars.fill': ['moon-star', 2],
};

// Our own drawings on Lucide's 24-unit grid. The marks inside the filled shapes are holes
// (even-odd fill), so a tinted icon still shows them.
const round = (n) => Math.round(n * 100) / 100;
function polygon(points) {
  return 'M' + points.map(([x, y]) => round(x) + ' ' + round(y)).join('L') + 'Z';
}
function rotate(points, degrees) {
  const a = (degrees * Math.PI) / 180;
  return points.map(([x, y]) => {
    const dx = x - 12;
    const dy = y - 12;
    return [12 + dx * Math.cos(a) - dy * Math.sin(a), 12 + dx * Math.sin(a) + dy * Math.cos(a)];
  });
}
function cross(arm, half) {
  const a = 12 - arm;
  const b = 12 + arm;
  const l = 12 - half;
  const h = 12 + half;
  return [[l, a], [h, a], [h, l], [b, l], [b, h], [h, h], [h, b], [l, b], [l, h], [a, h], [a, l], [l, l]];
}
const disc = 'M12 2a10 10 0 1 0 0 20a10 10 0 1 0 0-20Z';
const check = (dx, dy) =>
  polygon([[7.3, 12.3], [8.7, 10.9], [10.6, 12.8], [15.3, 8.1], [16.7, 9.5], [10.6, 15.6]].map(([x, y]) => [x + dx, y + dy]));
const shield =
  'M20 13c0 5-3.5 7.5-7.66 8.95a1 1 0 0 1-.67-.01C7.5 20.5 4 18 4 13V6a1 1 0 0 1 1-1c2 0 4.5-1.2 6.24-2.72a1.17 1.17 0 0 1 1.52 0C14.51 3.81 17 5 19 5a1 1 0 0 1 1 1z';

function filledSvg(d) {
  return (
    '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">\n' +
    '  <path fill="currentColor" fill-rule="evenodd" d="' + d + '"/>\n' +
    '</svg>\n'
  );
}

const OWN = {
  'checkmark.circle.fill': filledSvg(disc + ' ' + check(0, 0)),
  'xmark.circle.fill': filledSvg(disc + ' ' + polygon(rotate(cross(5, 1), 45))),
  'plus.circle.fill': filledSvg(disc + ' ' + polygon(cross(5, 1))),
  'minus.circle.fill': filledSvg(disc + ' M7 11h10v2H7Z'),
  'checkmark.shield.fill': filledSvg(shield + ' ' + check(0, 0.2)),
  'circle.grid.2x2':
    '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none" ' +
    'stroke="currentColor" stroke-width="2">\n' +
    '  <circle cx="7" cy="7" r="3.5"/>\n  <circle cx="17" cy="7" r="3.5"/>\n' +
    '  <circle cx="7" cy="17" r="3.5"/>\n  <circle cx="17" cy="17" r="3.5"/>\n' +
    '</svg>\n',
};

function readLucide(name) {
  return fs.readFileSync(path.join(lucide, 'icons', name + '.svg'), 'utf8');
}

fs.mkdirSync(out, { recursive: true });
for (const old of fs.readdirSync(out)) {
  if (old.endsWith('.svg')) fs.unlinkSync(path.join(out, old));
}
const map = {};
for (const [symbol, name] of Object.entries(FROM_LUCIDE)) {
  fs.writeFileSync(path.join(out, symbol + '.svg'), readLucide(name));
  map[symbol] = 'lucide:' + name;
}
for (const [symbol, [name, index]] of Object.entries(FILLED_FROM_LUCIDE)) {
  let seen = -1;
  const svg = readLucide(name).replace(/<path /g, (tag) => (++seen === index ? '<path fill="currentColor" ' : tag));
  if (seen < index) throw new Error(name + ' has no path ' + index);
  fs.writeFileSync(path.join(out, symbol + '.svg'), svg);
  map[symbol] = 'lucide:' + name + ' (filled)';
}
for (const [symbol, svg] of Object.entries(OWN)) {
  fs.writeFileSync(path.join(out, symbol + '.svg'), svg);
  map[symbol] = 'own';
}
const sorted = Object.fromEntries(Object.entries(map).sort(([a], [b]) => (a < b ? -1 : 1)));
fs.writeFileSync(path.join(out, 'icons.json'), JSON.stringify(sorted, null, 2) + '\n');
fs.copyFileSync(path.join(lucide, 'LICENSE'), path.join(out, 'LICENSE-lucide.txt'));
console.error('icons.js: wrote ' + Object.keys(map).length + ' icons to resources/icons/');
