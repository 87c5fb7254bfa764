// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT
// Starts the game in the page, or says in the page why it cannot run here.
'use strict';

// The program the page runs: the game, or the benchmarks' floor.
const program = document.currentScript.dataset.program;
const game = document.getElementById('game');
const message = document.getElementById('message');

function show(text) {
    game.hidden = true;
    message.textContent = text;
    message.hidden = false;
}

function webGLIsThere() {
    const canvas = document.createElement('canvas');
    return Boolean(canvas.getContext('webgl2') || canvas.getContext('webgl'));
}

// The game's screen is centred, and laid on whole pixels of the device: Qt draws the game in
// them, at the window's size times the device's pixel ratio rounded, and the browser would blur
// a canvas shown at another size or between two pixels.
const windowSize = [game.offsetWidth, game.offsetHeight];
function centre() {
    const ratio = window.devicePixelRatio;
    const whole = length => Math.round(length * ratio) / ratio;
    const [width, height] = windowSize.map(whole);
    game.style.width = `${width}px`;
    game.style.height = `${height}px`;
    game.style.left = `${Math.max(0, whole((window.innerWidth - width) / 2))}px`;
    game.style.top = `${Math.max(0, whole((window.innerHeight - height) / 2))}px`;
}
centre();
window.addEventListener('resize', centre);

async function start() {
    if (location.protocol === 'file:') {
        show('Browsers load the game only from a web server, not from a file. Serve this folder, '
            + 'for instance with\n\npython3 -m http.server --directory FOLDER\n\n'
            + 'and open http://127.0.0.1:8000/ in the browser.');
        return;
    }
    if (!webGLIsThere()) {
        show('The game draws with WebGL, which this browser does not give the page. Turn on its '
            + 'hardware (graphics) acceleration in its settings, or play in another browser.');
        return;
    }
    // What the game says on standard error is its word on why it ended.
    const said = [];
    try {
        await qtLoad({
            printErr: line => {
                said.push(line);
                console.warn(line);
            },
            qt: {
                containerElements: [game],
                entryFunction: window[`${program}_entry`],
                onLoaded: () => {
                    message.hidden = true;
                    game.classList.remove('loading');
                    // Keys reach the game at once, without a click first.
                    game.querySelector('*')?.focus?.();
                },
                onExit: exit => show(exit.crashed
                    ? `The game stopped: ${exit.text}`
                    : said.join('\n') || `The game ended (status ${exit.code}).`),
            },
        });
    } catch (error) {
        show(`The game could not be loaded: ${error.message ?? error}\nReload the page to try again.`);
    }
}

start();
