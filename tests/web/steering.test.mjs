// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT
// The game in the page as a player plays it: keys, with no click first, and the board's edge.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { board, openGame, servedSite } from './browser.mjs';

const session = servedSite();

const white = [255, 255, 255];

// The snake's head on the next frame where it shows, as the snake's cell farthest the way it
// heads, [dx, dy]: food that comes on the snake's way may hide a cell or make it longer.
async function head(page, [dx, dy]) {
    for (;;) {
        const snake = (await board(page)).cellsOf(white);
        if (snake.length > 0) {
            const ahead = ([x, y]) => x * dx + y * dy;
            return snake.reduce((best, cell) => (ahead(cell) > ahead(best) ? cell : best));
        }
    }
}
const right = [1, 0];

// The snake starts to the right; a turn straight back is refused.
const turns = [
    ['KeyW', [0, 1]],
    ['ArrowUp', [0, 1]],
    ['KeyS', [0, -1]],
    ['ArrowDown', [0, -1]],
    ['KeyD', [1, 0]],
    ['ArrowRight', [1, 0]],
    ['KeyA', [1, 0]],
    ['ArrowLeft', [1, 0]],
];
for (const [key, [dx, dy]] of turns) {
    test(`${key} steers the snake to (${dx}, ${dy})`, { timeout: 90000 }, async () => {
        const page = await openGame(session.browser, session.server.url);
        const [x0, y0] = await head(page, right);
        await page.keyboard.press(key);
        // Two steps on: the snake may have taken one more to the right before the key came.
        let [x, y] = [x0, y0];
        while (Math.abs(x - x0) + Math.abs(y - y0) < 2)
            [x, y] = await head(page, [dx, dy]);
        if (dy === 0) {
            assert.equal(y, y0);
            assert.ok(x > x0);
        } else {
            assert.equal(Math.sign(y - y0), dy);
            assert.ok(x - x0 >= 0 && x - x0 <= 1, `the snake went from (${x0}, ${y0}) to (${x}, ${y})`);
        }
        assert.equal(await page.evaluate(() => document.scrollingElement.scrollTop), 0);
        await page.close();
    });
}

// The labels as the player sees them: the pixels above the board, left (the score) and right (the
// lives).
async function labels(page) {
    const frame = await board(page);
    const top = frame.screen.height - frame.height;
    const half = (from, to) => {
        const pixels = [];
        for (let y = 0; y < top; ++y) {
            for (let x = from; x < to; ++x)
                pixels.push(...frame.screen.at(x, y));
        }
        return pixels;
    };
    const middle = Math.floor(frame.screen.width / 2);
    return { score: half(0, middle), lives: half(middle, frame.screen.width) };
}

// The snake, left alone, runs into the board's right edge and starts again on its start cell.
async function runIntoTheEdge(page) {
    let x;
    do
        [x] = await head(page, right);
    while (x < 15);
    do
        [x] = await head(page, right);
    while (x >= 15);
}

test('running into the edge costs a life, and three end the game', { timeout: 90000 }, async () => {
    const page = await openGame(session.browser, session.server.url);
    const start = await labels(page);
    await runIntoTheEdge(page);
    const oneLost = await labels(page);
    assert.notDeepEqual(oneLost.lives, start.lives, 'the lives label shows the life lost');
    await runIntoTheEdge(page);
    await runIntoTheEdge(page);
    // A new game: three lives and no score again, as at the start.
    const again = await labels(page);
    assert.deepEqual(again.lives, start.lives);
    assert.deepEqual(again.score, start.score);
});
