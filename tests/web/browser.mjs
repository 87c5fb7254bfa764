// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT
// The site served from 127.0.0.1, and Debian's Chromium, headless, with WebGL on its software
// renderer, to play it in.
import { readFile } from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import { after, before } from 'node:test';
import { PNG } from 'pngjs';
import puppeteer from 'puppeteer-core';

export const site = process.env.SNAKE_SITE;

const types = {
    '.html': 'text/html',
    '.js': 'text/javascript',
    '.wasm': 'application/wasm',
    '.svg': 'image/svg+xml',
    '.txt': 'text/plain',
};

// Serves the site in FOLDER on a free port of 127.0.0.1 as a static host would, but for the file
// named MISSING; resolves to its address.
export async function serveSite({ folder = site, missing = null } = {}) {
    const server = http.createServer(async (request, response) => {
        const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
        const file = path.join(folder, name.endsWith('/') ? `${name}index.html` : name);
        try {
            if (path.basename(file) === missing)
                throw new Error('left out');
            const body = await readFile(file);
            response.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
            response.end(body);
        } catch {
            response.writeHead(404);
            response.end();
        }
    });
    await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
    return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

// Chromium as a player's, but headless; EXTRA are more of its command-line switches.
export function launch(extra = []) {
    const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...extra];
    // Chromium's sandbox needs a user of its own, which root is not.
    if (process.getuid?.() === 0)
        args.push('--no-sandbox');
    return puppeteer.launch({ executablePath: process.env.CHROMIUM, headless: true, args });
}

// The site served and Chromium started before a file's tests, both ended after them: { server,
// browser } once they have started.
export function servedSite() {
    const session = {};
    before(async () => {
        session.server = await serveSite();
        session.browser = await launch();
    });
    after(async () => {
        await session.browser?.close();
        session.server?.close();
    });
    return session;
}

// Opens the game's page at ADDRESS in a window of VIEWPORT (puppeteer's) and waits until the game
// has loaded.
export async function openGame(browser, address, viewport = {}) {
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 600, ...viewport });
    await page.goto(address);
    await page.waitForSelector('#game:not(.loading)', { timeout: 60000 });
    return page;
}

// The game's screen as the browser shows it, in the device's pixels: { width, height, at(x, y) },
// at() giving [red, green, blue].
export async function shot(page) {
    const game = await page.$('#game');
    const png = PNG.sync.read(Buffer.from(await game.screenshot({ type: 'png' })));
    return {
        width: png.width,
        height: png.height,
        at: (x, y) => Array.from(png.data.subarray((y * png.width + x) * 4, (y * png.width + x) * 4 + 3)),
    };
}

// Where the canvas that Qt draws the game in lies in the page, in the device's pixels, and its own
// size in pixels.
export function canvasPlace(page) {
    return page.evaluate(() => {
        const canvas = document.querySelector('#game *').shadowRoot.querySelector('canvas');
        const rect = canvas.getBoundingClientRect();
        const ratio = window.devicePixelRatio;
        return {
            left: rect.left * ratio,
            top: rect.top * ratio,
            width: rect.width * ratio,
            height: rect.height * ratio,
            pixels: [canvas.width, canvas.height],
        };
    });
}

// The message the page shows in place of the game.
export function pageMessage(page) {
    return page.$eval('#message', element => (element.hidden ? '' : element.textContent));
}

const sameColour = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];
const boardColours = [
    [0, 0, 0],
    [255, 255, 255],
    [0, 0, 255],
];

const isBoardColour = colour => boardColours.some(known => sameColour(known, colour));

// The longest run of the board's colours in row Y of SCREEN: [first, last] or null.
function longestRun(screen, y) {
    let best = null;
    let first = -1;
    for (let x = 0; x <= screen.width; ++x) {
        if (x < screen.width && isBoardColour(screen.at(x, y))) {
            if (first < 0)
                first = x;
        } else if (first >= 0) {
            if (!best || x - 1 - first > best[1] - best[0])
                best = [first, x - 1];
            first = -1;
        }
    }
    return best;
}

// The board where it is in SCREEN: the rows whose board-coloured run spans half the screen or
// more (the labels' letters are black too, but short).
function findBoard(screen) {
    const rows = [];
    for (let y = 0; y < screen.height; ++y) {
        const run = longestRun(screen, y);
        if (run && run[1] - run[0] + 1 >= screen.width / 2)
            rows.push([y, run]);
    }
    if (rows.length === 0)
        return null;
    const [top] = rows[0];
    const [bottom] = rows[rows.length - 1];
    // Rows may lose a pixel at each end to blending at a fractional scale, or be cut where a square
    // is blended: the widest of them spans the board.
    const left = Math.min(...rows.map(([, run]) => run[0]));
    const right = Math.max(...rows.map(([, run]) => run[1]));
    return { left, top, width: right - left + 1, height: bottom - top + 1 };
}

// The next frame of the game with its board drawn, read within 30 s: its screen, the board's size
// in device pixels, and its cells. Board cells count as in the game, (0, 0) at the bottom left.
export async function board(page) {
    const deadline = Date.now() + 30000;
    for (;;) {
        const screen = await shot(page);
        const found = findBoard(screen);
        if (found) {
            const { left, top, width, height } = found;
            // The first pixel that is none of the game's colours, where any is.
            const blended = () => {
                for (let y = top; y < top + height; ++y) {
                    for (let x = left; x < left + width; ++x) {
                        if (!isBoardColour(screen.at(x, y)))
                            return { x, y, colour: screen.at(x, y) };
                    }
                }
                return null;
            };
            // A cell's colour, where all its pixels share one; the two pixels along its edges may
            // round either way, or be blended at a fractional scale.
            const cellColour = (cellX, cellY) => {
                const x0 = left + Math.ceil((cellX * width) / 20) + 2;
                const x1 = left + Math.floor(((cellX + 1) * width) / 20) - 2;
                const y0 = top + Math.ceil(((19 - cellY) * height) / 20) + 2;
                const y1 = top + Math.floor(((20 - cellY) * height) / 20) - 2;
                const colour = screen.at(x0, y0);
                for (let y = y0; y <= y1; ++y) {
                    for (let x = x0; x <= x1; ++x) {
                        if (!sameColour(screen.at(x, y), colour))
                            return null;
                    }
                }
                return colour;
            };
            const cellsOf = colour => {
                const cells = [];
                for (let y = 0; y < 20; ++y) {
                    for (let x = 0; x < 20; ++x) {
                        if (sameColour(cellColour(x, y) ?? [], colour))
                            cells.push([x, y]);
                    }
                }
                return cells;
            };
            return { screen, width, height, blended, cellColour, cellsOf };
        }
        if (Date.now() > deadline)
            throw new Error('the game drew no board within 30 s');
    }
}
