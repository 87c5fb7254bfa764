// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT
// The web game beside the floor's page, in Debian's Chromium as the web tests run it: what a
// player downloads, the time to the first frame, the tab's peak memory and its processor in play.
// Prints tab-separated figures: every run, then the medians with the game's ratio to the floor.
// Usage: node bench_web.mjs GAME_SITE FLOOR_SITE [--short]
import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { board, launch, serveSite } from '../web/browser.mjs';

const [gameSite, floorSite, option] = process.argv.slice(2);
const short = option === '--short';
const runs = short ? 1 : 11;
const playSeconds = short ? 2 : 10;

// The bytes of the site's page and what it loads (not its licences): the WebAssembly and the
// rest, raw and as a host compresses them.
async function download(folder) {
    const sizes = { wasm_kib: 0, rest_kib: 0, wasm_gzip_kib: 0, rest_gzip_kib: 0 };
    for (const name of await readdir(folder)) {
        if (!/\.(html|js|wasm|svg)$/.test(name))
            continue;
        const bytes = await readFile(path.join(folder, name));
        const kind = name.endsWith('.wasm') ? 'wasm' : 'rest';
        sizes[`${kind}_kib`] += bytes.length / 1024;
        sizes[`${kind}_gzip_kib`] += gzipSync(bytes, { level: 9 }).length / 1024;
    }
    return sizes;
}

async function peakMemoryMiB(pid) {
    const status = await readFile(`/proc/${pid}/status`, 'utf8');
    return Number(/^VmHWM:\s+(\d+)/m.exec(status)[1]) / 1024;
}

// One page load in a fresh browser: the time to the board's first frame, then the processor time
// of the tab's processes (its renderer and the GPU process, which draws WebGL) over PLAYSECONDS.
async function run(folder) {
    const server = await serveSite({ folder });
    const browser = await launch();
    try {
        const cdp = await browser.target().createCDPSession();
        const page = await browser.newPage();
        await page.setViewport({ width: 800, height: 600 });
        const started = performance.now();
        await page.goto(server.url);
        await board(page);
        const startup = performance.now() - started;
        const processes = async () => (await cdp.send('SystemInfo.getProcessInfo')).processInfo
            .filter(process => process.type === 'renderer' || process.type === 'GPU');
        const before = await processes();
        await new Promise(resolve => setTimeout(resolve, playSeconds * 1000));
        const afterwards = await processes();
        const cpu = afterwards.reduce((sum, process) => sum + process.cpuTime, 0)
            - before.reduce((sum, process) => sum + process.cpuTime, 0);
        const renderer = afterwards.find(process => process.type === 'renderer');
        return { startup_ms: startup, peak_rss_mib: await peakMemoryMiB(renderer.id), cpu_percent: (cpu / playSeconds) * 100 };
    } finally {
        await browser.close();
        server.close();
    }
}

// A browser that fails (on a loaded machine its page's process may go) gives no figure: the run is
// made again, three times at most.
async function measure(folder) {
    for (let attempt = 1; ; ++attempt) {
        try {
            return await run(folder);
        } catch (error) {
            if (attempt === 3)
                throw error;
            console.error(`The browser failed (${error.message}): measuring again`);
        }
    }
}

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const measured = { game: [], floor: [] };
console.log('run\tprogram\tstartup_ms\tpeak_rss_mib\tcpu_percent');
for (let i = 1; i <= runs; ++i) {
    for (const [program, folder] of [['game', gameSite], ['floor', floorSite]]) {
        const figures = await measure(folder);
        measured[program].push(figures);
        console.log([i, program, ...Object.values(figures).map(value => value.toFixed(1))].join('\t'));
    }
}

console.log('median\tgame\tfloor\tratio');
const rows = [];
const [gameDownload, floorDownload] = [await download(gameSite), await download(floorSite)];
for (const figure of Object.keys(gameDownload))
    rows.push([figure, gameDownload[figure], floorDownload[figure]]);
const total = sizes => sizes.wasm_gzip_kib + sizes.rest_gzip_kib;
rows.push(['download_gzip_kib', total(gameDownload), total(floorDownload)]);
for (const figure of ['startup_ms', 'peak_rss_mib', 'cpu_percent']) {
    const of = program => median(measured[program].map(figures => figures[figure]));
    rows.push([figure, of('game'), of('floor')]);
}
for (const [figure, game, floor] of rows)
    console.log([figure, game.toFixed(1), floor.toFixed(1), (game / floor).toFixed(2)].join('\t'));
