#!/usr/bin/env node
// Writes the Jalali golden data of the calendar tests from an independent implementation
// (the npm package jalaali-js, Borkowski's algorithm), never from our own code.
//
//   npm install --prefix /tmp/npm-jalaali jalaali-js@2.0.1
//   NODE_PATH=/tmp/npm-jalaali/node_modules node scripts/golden/jalali.js tests/fixtures/jalali
'use strict';

const fs = require('fs');
const path = require('path');
const jalaali = require('jalaali-js');

const out = process.argv[2] || path.join(__dirname, '..', '..', 'tests', 'fixtures', 'jalali');
const version = require('jalaali-js/package.json').version;
const pad = (n, w = 2) => String(n).padStart(w, '0');
const header = (what) => [
  `# ${what}`,
  `# Made by scripts/golden/jalali.js with jalaali-js ${version}; do not edit by hand.`,
];

// Gregorian date of 1 Farvardin of every year 1300 ... 1500.
const nowruz = header('Jalali year, Gregorian date of its 1 Farvardin');
for (let jy = 1300; jy <= 1500; jy++) {
  const g = jalaali.toGregorian(jy, 1, 1);
  nowruz.push(`${jy} ${g.gy}-${pad(g.gm)}-${pad(g.gd)}`);
}

// Every Gregorian day of 2020 ... 2027 with its Jalali date.
const days = header('Gregorian date, Jalali year/month/day');
for (let t = Date.UTC(2020, 0, 1); t < Date.UTC(2028, 0, 1); t += 86400000) {
  const d = new Date(t);
  const gy = d.getUTCFullYear(), gm = d.getUTCMonth() + 1, gd = d.getUTCDate();
  const j = jalaali.toJalaali(gy, gm, gd);
  days.push(`${gy}-${pad(gm)}-${pad(gd)} ${j.jy}/${pad(j.jm)}/${pad(j.jd)}`);
}

fs.mkdirSync(out, { recursive: true });
fs.writeFileSync(path.join(out, 'nowruz-1300-1500.txt'), nowruz.join('\n') + '\n');
fs.writeFileSync(path.join(out, 'days-2020-2027.txt'), days.join('\n') + '\n');
