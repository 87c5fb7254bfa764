// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT
// The game's first frame in the page, read back from the browser as a player sees it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { board, canvasPlace, openGame, servedSite } from './browser.mjs';

const session = servedSite();

const black = [0, 0, 0];
const white = [255, 255, 255];
const blue = [0, 0, 255];

// At any ratio of device pixels to CSS pixels the game fills its window's size in device pixels,
// each of its canvas's pixels on one of the device's: the browser neither scales nor blurs it. At
// a whole ratio every pixel of the board is one of the game's colours; at another, Qt composes
// the board into the window scaled, as it does on a desktop at such a scale.
// The game's first frame read back at RATIO, and how many steps the snake may have taken by then.
// Food that came on the snake's way in those steps hides its cell or makes it longer (about one
// load in two thousand): the page is then loaded again, up to three times in all.
async function firstFrame(ratio) {
    for (let load = 1; ; ++load) {
        const page = await openGame(session.browser, session.server.url, { deviceScaleFactor: ratio });
        const started = Date.now();
        const frame = await board(page);
        const steps = Math.ceil((Date.now() - started) / 200) + 1;
        if (frame.cellsOf(white).length === 1 || load === 3)
            return { page, frame, steps };
        await page.close();
    }
}

for (const ratio of [1, 1.5, 2]) {
    test(`the first frame at ${ratio} device pixels a CSS pixel`, { timeout: 90000 }, async () => {
        const { page, frame, steps } = await firstFrame(ratio);
        // The browser draws WebGL in software, as the tests mean it to.
        const renderer = await page.evaluate(() => {
            const gl = document.createElement('canvas').getContext('webgl2');
            return gl.getParameter(gl.getExtension('WEBGL_debug_renderer_info').UNMASKED_RENDERER_WEBGL);
        });
        assert.match(renderer, /SwiftShader/);
        assert.equal(await page.title(), 'C++ OpenGL');
        // The tab shows the game's icon.
        const icon = await page.$eval('link[rel=icon]', link => fetch(link.href).then(response => response.text()));
        assert.match(icon, /^<svg/m);
        assert.deepEqual([frame.screen.width, frame.screen.height], [Math.round(239 * ratio), Math.round(268 * ratio)]);
        // At a fractional ratio Qt blends the board's edge pixels, which are not counted.
        const edges = Number.isInteger(ratio) ? 0 : 2;
        assert.ok(Math.abs(frame.width - frame.height) <= edges, `the board is ${frame.width} x ${frame.height}`);
        const canvas = await canvasPlace(page);
        for (const edge of ['left', 'top'])
            assert.ok(Math.abs(canvas[edge] - Math.round(canvas[edge])) < 0.05, `the canvas's ${edge} edge at ${canvas[edge]}`);
        assert.deepEqual([canvas.width, canvas.height].map(Math.round), canvas.pixels);
        if (Number.isInteger(ratio))
            assert.equal(frame.blended(), null);

        // One white cell, the start cell (5, 10) or as far right as the steps since the start take it.
        const snake = frame.cellsOf(white);
        assert.equal(snake.length, 1, `one snake cell, not ${JSON.stringify(snake)}`);
        const [x, y] = snake[0];
        assert.equal(y, 10);
        assert.ok(x >= 5 && x <= 5 + steps, `the snake starts at (5, 10), not (${x}, ${y})`);
        // Every other cell is black, but where food came in the steps since the start. The cells'
        // edges are left out: at a fractional scale they may be blended.
        for (let cellY = 0; cellY < 20; ++cellY) {
            for (let cellX = 0; cellX < 20; ++cellX) {
                const colour = frame.cellColour(cellX, cellY);
                if (cellX === x && cellY === y)
                    assert.deepEqual(colour, white);
                else if (colour?.join() !== blue.join())
                    assert.deepEqual(colour, black, `cell (${cellX}, ${cellY})`);
            }
        }
    });
}

test('food is a blue square on the board', { timeout: 90000 }, async () => {
    // Food comes at random, one step in twenty on average: within 60 s (300 steps) it comes but
    // about once in five million runs.
    const page = await openGame(session.browser, session.server.url);
    const deadline = Date.now() + 60000;
    let food = [];
    while (food.length === 0 && Date.now() < deadline)
        food = (await board(page)).cellsOf(blue);
    assert.ok(food.length > 0, 'no food within 60 s');
});
