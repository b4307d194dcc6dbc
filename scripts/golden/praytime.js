#!/usr/bin/env node
// Writes the golden prayer times that the core's tests compare against, computed by an
// independent implementation of the same method: the npm package "praytime" with the
// Tehran method (fajr 17.7°, maghrib 4.5°) and no high-latitude adjustment.
//
//   mkdir -p /tmp/npm-praytime && npm --prefix /tmp/npm-praytime install praytime@3.2.0
//   NODE_PATH=/tmp/npm-praytime/node_modules node scripts/golden/praytime.js \
//       > tests/fixtures/prayer-times-golden.csv
//
// Each row: a city, a Gregorian date (the Tehran calendar day) and the three times as
// minutes since 1970-01-01T00:00Z, or "-" where the sun does not reach the angle that day.
'use strict';
const { PrayTime } = require('praytime');
const version = require('praytime/package.json').version;

const iranian = [
  ['tehran', 35.6892, 51.389],
  ['mashhad', 36.2605, 59.6168],
  ['isfahan', 32.6546, 51.668],
  ['tabriz', 38.08, 46.2919],
  ['shiraz', 29.5918, 52.5837],
  ['bandar-abbas', 27.1832, 56.2666],
  ['zahedan', 29.4963, 60.8629],
];
// Where the sun stays above 17.7° (Helsinki) or the horizon (Tromsø) below in summer.
const northern = [
  ['helsinki', 60.1699, 24.9384],
  ['tromso', 69.6496, 18.956],
];
// Far east of Tehran, so fajr falls before midnight UTC: negative minutes from the day's base.
const eastern = [
  ['wellington', -41.2865, 174.7762],
];

function days(from, to, step) {
  const out = [];
  for (let t = Date.UTC(...from); t <= Date.UTC(...to); t += step * 864e5) {
    const d = new Date(t);
    out.push([d.getUTCFullYear(), d.getUTCMonth() + 1, d.getUTCDate()]);
  }
  return out;
}

function minutes(value) {
  return typeof value === 'number' && Number.isFinite(value) ? String(value / 6e4) : '-';
}

const pad = (n) => String(n).padStart(2, '0');
const lines = [
  `# praytime ${version}, method Tehran, highLats None; times in minutes since 1970-01-01T00:00Z`,
  'city,latitude,longitude,date,fajr,dhuhr,maghrib',
];
function emit(cities, dates) {
  for (const [name, lat, lng] of cities) {
    const pt = new PrayTime('Tehran').adjust({ highLats: 'None' }).location([lat, lng]).format('x');
    for (const date of dates) {
      const t = pt.times(date);
      lines.push([name, lat, lng, `${date[0]}-${pad(date[1])}-${pad(date[2])}`,
                  minutes(t.fajr), minutes(t.dhuhr), minutes(t.maghrib)].join(','));
    }
  }
}
emit(iranian, days([2018, 0, 1], [2029, 11, 31], 5));
emit(northern, days([2024, 0, 1], [2025, 11, 31], 3));
emit(eastern, days([2024, 0, 1], [2025, 11, 31], 7));
process.stdout.write(lines.join('\n') + '\n');
