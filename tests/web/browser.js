// Starts Debian's Chromium headless for a test, through the DevTools protocol (puppeteer-core,
// which uses the installed browser and never downloads one).
"use strict";

const puppeteer = require("puppeteer-core");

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
    return puppeteer.launch({
        executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
        headless: false, // --headless above, so the flags are exactly these
        args,
        protocolTimeout: 180000,
    });
}

module.exports = { openBrowser };
