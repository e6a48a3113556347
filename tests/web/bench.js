// Measures the web page in Debian's Chromium: the size of its files, the first conversion of a
// 700 KB TrueType font at 10 pt (from choosing the file to the preview drawn, in a freshly opened
// page), and the redraw of the preview at 72 pt when another font is chosen. Prints the figures;
// judges nothing. Usage: node tests/web/bench.js [RUNS] (scripts/bench-web.sh builds first).
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { openBrowser } = require("./browser.js");

const root = path.resolve(__dirname, "../..");
const folder = path.join(root, "build-web");
const pageUrl = "file://" + path.join(folder, "index.html");
const dejavu = "/usr/share/fonts/truetype/dejavu/";
const first = dejavu + "DejaVuSans-Bold.ttf"; // 708,920 bytes
const others = ["DejaVuSans.ttf", "DejaVuSansCondensed.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-Bold.ttf"];
const runs = Number(process.argv[2] || 9);

// Watches the page for the next conversion: the time from the font input's change to the first
// frame after the page says it is done, in milliseconds.
async function armClock(page) {
    await page.evaluate(() => {
        window.benchDone = new Promise((resolve) => {
            let start = 0;
            document.getElementById("font-file").addEventListener("change", () => (start = performance.now()), { once: true });
            const watch = new MutationObserver(() => {
                const phase = document.body.dataset.phase;
                if (phase !== "done" && phase !== "failed") return;
                watch.disconnect();
                requestAnimationFrame(() => resolve({ ms: performance.now() - start, phase }));
            });
            watch.observe(document.body, { attributes: true, attributeFilter: ["data-phase"] });
        });
    });
}

async function timedChoice(page, file) {
    await armClock(page);
    await (await page.$("#font-file")).uploadFile(file);
    const result = await page.evaluate(() => window.benchDone);
    if (result.phase !== "done") throw new Error(`${file}: ${await page.$eval("#status", (e) => e.innerText)}`);
    return result.ms;
}

async function openReady(browser) {
    const page = await browser.newPage();
    await page.goto(pageUrl, { waitUntil: "load" });
    await page.waitForFunction(() => document.getElementById("encoding").options.length > 1);
    return page;
}

function summary(name, values) {
    const sorted = [...values].sort((a, b) => a - b);
    const median = sorted[Math.floor(sorted.length / 2)];
    console.log(`${name}: median ${median.toFixed(0)} ms, min ${sorted[0].toFixed(0)} ms, max ${sorted[sorted.length - 1].toFixed(0)} ms (${values.length} runs)`);
}

(async () => {
    const files = fs.readdirSync(folder);
    const total = files.reduce((sum, f) => sum + fs.statSync(path.join(folder, f)).size, 0);
    console.log(`page files: ${total.toLocaleString("en-US")} bytes in ${files.length} files (${files.join(", ")})`);
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "glyphorn-bench-"));
    const browser = await openBrowser(profile);
    try {
        const firsts = [];
        for (let i = 0; i < runs; ++i) {
            const page = await openReady(browser);
            firsts.push(await timedChoice(page, first));
            await page.close();
        }
        summary(`first conversion, ${path.basename(first)} at 10 pt`, firsts);
        const page = await openReady(browser);
        await timedChoice(page, dejavu + others[others.length - 1]);
        await page.click("#size", { clickCount: 3 });
        await page.keyboard.type("72");
        await page.keyboard.press("Tab");
        await page.waitForFunction(() => document.body.dataset.phase === "done" && /72|96 px/.test(document.getElementById("status").innerText));
        const changes = [];
        for (let i = 0; i < runs; ++i) changes.push(await timedChoice(page, dejavu + others[i % others.length]));
        summary("font change at 72 pt, preview redrawn", changes);
    } finally {
        await browser.close();
        fs.rmSync(profile, { recursive: true, force: true });
    }
})().catch((e) => {
    console.error(e);
    process.exit(1);
});
