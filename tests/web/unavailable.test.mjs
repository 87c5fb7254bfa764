// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT
// Where the game cannot run, the page says why, in place of the game.
import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import { test } from 'node:test';
import { launch, pageMessage, serveSite, site } from './browser.mjs';

// The page's message once it has one, within 30 s.
async function messageOf(page) {
    await page.waitForFunction(() => !document.querySelector('#message').hidden
        && !document.querySelector('#message').textContent.startsWith('Loading'), { timeout: 30000 });
    const text = await pageMessage(page);
    // The desktop's advice has no place in a browser.
    assert.doesNotMatch(text, /DISPLAY|Wayland|X11|Mesa|libgl1/);
    return text;
}

const cases = [
    ['a browser without WebGL', ['--disable-webgl'], null, true, /WebGL.*hardware \(graphics\) acceleration.*another browser/s],
    ['the page opened as a file', [], null, false, /web server.*python3 -m http\.server/s],
    ['the game\'s WebAssembly missing', [], 'gridsnake.wasm', true, /could not be loaded/],
];
for (const [name, switches, missing, served, expected] of cases) {
    test(`${name}: the page says why`, { timeout: 90000 }, async () => {
        const browser = await launch(switches);
        const server = await serveSite({ missing });
        try {
            const page = await browser.newPage();
            await page.goto(served ? server.url : pathToFileURL(`${site}/index.html`).href);
            assert.match(await messageOf(page), expected);
            assert.equal(await page.$eval('#game', element => element.hidden), true);
        } finally {
            await browser.close();
            server.close();
        }
    });
}
