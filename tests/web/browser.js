// Starts Debian's Chromium headless for a test, driven over the DevTools protocol by our own
// driver (devtools.js), which needs nothing beyond Node and the installed browser.
"use strict";

const { launch } = require("./devtools.js");

// Returns a browser with a fresh profile in profile; CHROMIUM names another Chromium.
async function openBrowser(profile) {
    const args = [
        "--headless",
        "--disable-gpu",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        `--user-data-dir=${profile}`,
    ];
    // Chromium's sandbox refuses to run as root; as anyone else it stays on.
    if (process.getuid() === 0) args.push("--no-sandbox");
    return launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", args });
}

module.exports = { openBrowser };
