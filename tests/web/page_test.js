// The web page in Debian's Chromium, headless, used as a person uses it: a font file chosen in
// the file input, controls set with clicks and keys, files saved with the download button. Every
// download is compared byte for byte with what the native glyphorn-cli writes for the command
// line the page shows. The page is opened from disk, and no request may leave it once loaded.
//
// Usage: node --test tests/web/page_test.js (after scripts/build-web.sh and scripts/build.sh);
// GLYPHORN_CLI names another native glyphorn-cli, GLYPHORN_WEB_OUT the folder for its files.
"use strict";

const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { fonts, makeFonts } = require("./test_fonts.js");
const { openBrowser } = require("./browser.js");

const root = path.resolve(__dirname, "../..");
const pageUrl = "file://" + path.join(root, "build-web", "index.html");
const cli = process.env.GLYPHORN_CLI || path.join(root, "build", "glyphorn-cli");
const out = process.env.GLYPHORN_WEB_OUT || path.join(root, "build-web-test");

let browser;
let work;
// Every request the page made after its load event: none may leave it.
const lateRequests = [];

before(async () => {
    fs.rmSync(out, { recursive: true, force: true });
    fs.mkdirSync(out, { recursive: true });
    work = fs.mkdtempSync(path.join(os.tmpdir(), "glyphorn-web-"));
    makeFonts(work);
    browser = await openBrowser(path.join(work, "profile"));
});

after(async () => {
    if (browser) await browser.close();
    if (work) fs.rmSync(work, { recursive: true, force: true });
});

// Opens the page from disk in a fresh tab whose downloads go to a folder of their own.
async function openPage() {
    const page = await browser.newPage();
    // The page's own files load with it, each time it is opened; what follows its load event
    // is counted.
    let loaded = false;
    page.on("request", (r) => {
        if (r.isNavigationRequest() && r.frame() === page.mainFrame()) loaded = false;
        else if (loaded) lateRequests.push(r.url());
    });
    page.on("load", () => (loaded = true));
    page.on("pageerror", (e) => assert.fail("page error: " + e.message));
    const downloads = fs.mkdtempSync(path.join(work, "downloads-"));
    const session = await page.createCDPSession();
    await session.send("Browser.setDownloadBehavior", {
        behavior: "allow",
        downloadPath: downloads,
        eventsEnabled: true,
    });
    await page.goto(pageUrl, { waitUntil: "load" });
    await page.waitForFunction(() => document.getElementById("encoding").options.length > 1);
    return { page, session, downloads };
}

// Waits until the page has finished the work the last change started; returns its phase.
async function settled(page) {
    await page.waitForFunction(
        () => ["done", "failed", "cancelled"].includes(document.body.dataset.phase),
        { timeout: 120000 },
    );
    return page.evaluate(() => document.body.dataset.phase);
}

async function chooseFont(page, file) {
    await page.evaluate(() => (document.body.dataset.phase = ""));
    const input = await page.$("#font-file");
    await input.uploadFile(file);
    return settled(page);
}

// Sets the controls as a person does: a click for a box, a choice in a list, a number typed
// over the old one; then waits for the conversion a conversion's option starts.
async function setControls(page, controls) {
    for (const [id, value] of controls) {
        const converts = await page.$eval("#" + id, (e) => !!e.closest("#options"));
        await page.evaluate(() => (document.body.dataset.phase = ""));
        const tag = await page.$eval("#" + id, (e) => e.tagName + ":" + e.type);
        if (tag === "INPUT:checkbox") {
            await page.click("#" + id);
        } else if (tag.startsWith("SELECT")) {
            await page.select("#" + id, value);
        } else {
            await page.click("#" + id, { clickCount: 3 });
            await page.keyboard.press("Backspace");
            await page.keyboard.type(value);
            await page.keyboard.press("Tab");
        }
        if (converts) await settled(page);
    }
}

async function status(page) {
    return page.$eval("#status", (e) => e.innerText);
}

// Clicks the button id and returns the bytes of the file it saves.
async function download({ page, session, downloads }, id) {
    const done = new Promise((resolve, reject) => {
        const listener = (event) => {
            if (event.state === "inProgress") return;
            session.off("Browser.downloadProgress", listener);
            event.state === "completed" ? resolve(event.guid) : reject(new Error("download " + event.state));
        };
        session.on("Browser.downloadProgress", listener);
    });
    const name = await page.$eval("#" + id, (e) => e.textContent.replace(/^Download /, ""));
    await page.click("#" + id);
    await done;
    return { name, bytes: fs.readFileSync(path.join(downloads, name)) };
}

// Splits the page's command line into its words as a POSIX shell does.
function words(command) {
    const split = "import json, shlex, sys; print(json.dumps(shlex.split(sys.argv[1])))";
    return JSON.parse(execFileSync("/usr/bin/python3", ["-c", split, command], { encoding: "utf8" }));
}

// Runs the command line the page shows with the native glyphorn-cli in a folder that holds the
// font under the same name; returns the folder.
function runNative(command, fontFile) {
    const folder = fs.mkdtempSync(path.join(work, "native-"));
    fs.symlinkSync(fontFile, path.join(folder, path.basename(fontFile)));
    const [program, ...args] = words(command);
    assert.equal(program, "glyphorn-cli");
    execFileSync(cli, args, { cwd: folder, stdio: ["ignore", "ignore", "pipe"] });
    return folder;
}

// The conversions compared with the native program: a font, the controls set, and the options
// the command line must then have (after --font-file NAME).
const cases = [
    { font: "ttf", controls: [], options: "--size 10" },
    { font: "ttf", controls: [["size", "12"], ["bold", true]], options: "--size 12 --bold" },
    { font: "ttf", controls: [["italic", true], ["underline", true], ["strikeout", true]], options: "--size 10 --italic --underline --strikeout" },
    { font: "ttf", controls: [["pixel-size", "20"], ["smooth", true]], options: "--pixel-size 20 --smooth" },
    { font: "ttf", controls: [["cell", "tight"]], options: "--size 10 --cell tight" },
    { font: "ttf", controls: [["cell", "metrics"], ["italic", true]], options: "--size 10 --italic --cell metrics" },
    { font: "ttf", controls: [["cell", "whole"]], options: "--size 10 --cell whole" },
    { font: "ttf", controls: [["cell-width", "6"], ["size", "14"]], options: "--size 14 --cell-width 6" },
    { font: "ttf", controls: [["encoding", "ISO-8859-2"], ["codes", "0-255"]], options: "--size 10 --encoding ISO-8859-2 --codes 0-255" },
    { font: "ttf", controls: [["encoding", "KOI8-R"], ["codes", "32-126"]], options: "--size 10 --encoding KOI8-R --codes 32-126" },
    { font: "ttf", controls: [["encoding", "IBM437"], ["codes", "0-255"]], options: "--size 10 --encoding IBM437 --codes 0-255" },
    { font: "ttf", controls: [["charset", "russian"], ["size", "11"]], options: "--size 11 --charset russian" },
    { font: "ttf", controls: [["size", "72"]], options: "--size 72" },
    { font: "ttf", controls: [["charset", "symbol"], ["allow-missing-glyphs", true]], options: "--size 10 --charset symbol --allow-missing-glyphs" },
    { font: "ttf", controls: [["format", "c"]], options: "--size 10 --format c", c: true },
    { font: "ttf", controls: [["format", "c"], ["c-name", "tiny sans"], ["cell", "whole"]], options: "--size 10 --cell whole --format c --c-name 'tiny sans'", c: true },
    { font: "otf", controls: [["size", "14"]], options: "--size 14" },
    { font: "type1", controls: [["size", "16"], ["italic", true]], options: "--size 16 --italic" },
    { font: "ttc", controls: [["face-index", "1"]], options: "--face-index 1 --size 10" },
    { font: "ttc", controls: [["bold", true], ["cell", "tight"]], options: "--size 10 --bold --cell tight" },
    { font: "ttc", controls: [["style", "Bold"]], options: "--style Bold --size 10" },
    { font: "variable", controls: [["style", "Bold"], ["size", "18"]], options: "--style Bold --size 18" },
    { font: "variable", controls: [["italic", true], ["size", "12"]], options: "--size 12 --italic" },
    { font: "pcf", controls: [["encoding", "ISO-8859-2"]], options: "--size 10 --encoding ISO-8859-2" },
    { font: "fon", controls: [["bold", true]], options: "--size 10 --bold" },
    { font: "bdf", controls: [["cell", "tight"], ["allow-missing-glyphs", true]], options: "--size 10 --allow-missing-glyphs --cell tight" },
    { font: "woff", controls: [["size", "13"], ["smooth", true]], options: "--size 13 --smooth" },
    { font: "ttf", controls: [["hinting", "none"]], options: "--size 10 --hinting none" },
    { font: "otf", controls: [["hinting", "light"], ["size", "12"]], options: "--size 12 --hinting light" },
    { font: "ttf", controls: [["smooth", true], ["threshold", "128"], ["hinting", "auto"]], options: "--size 10 --smooth --threshold 128 --hinting auto" },
    // A threshold typed for smooth glyphs is left out once they are crisp again.
    { font: "ttf", controls: [["smooth", true], ["threshold", "90"], ["smooth", false]], options: "--size 10" },
    { font: "woff2", controls: [["size", "13"], ["bold", true]], options: "--size 13 --bold" },
];

test("every download is the native glyphorn-cli's file for the command line shown", async (t) => {
    const tab = await openPage();
    try {
        for (const c of cases) {
            await t.test(`${c.font} ${c.options}`, async () => {
                const file = fonts[c.font];
                await tab.page.goto(pageUrl, { waitUntil: "load" });
                assert.equal(await chooseFont(tab.page, file), "done", await status(tab.page));
                await setControls(tab.page, c.controls);
                assert.equal(await tab.page.evaluate(() => document.body.dataset.phase), "done", await status(tab.page));
                const stem = path.basename(file).replace(/\.(gz)$/, "").replace(/\.[^.]*$/, "");
                const output = c.c ? `${stem}.c` : `${stem}.gdf`;
                const name = /^[A-Za-z0-9_.-]+$/.test(path.basename(file)) ? path.basename(file) : `'${path.basename(file)}'`;
                const command = await tab.page.$eval("#command", (e) => e.value);
                assert.equal(command, `glyphorn-cli convert --font-file ${name} ${c.options} -o ${output}`);
                const native = runNative(command, file);
                const saved = [await download(tab, "download")];
                if (c.c) saved.push(await download(tab, "download-header"));
                assert.deepEqual(saved.map((s) => s.name), c.c ? [`${stem}.c`, `${stem}.h`] : [output]);
                for (const s of saved)
                    assert.ok(s.bytes.equals(fs.readFileSync(path.join(native, s.name))), `${s.name} differs from the native file`);
                assert.match(await status(tab.page), /loadable by GD/);
            });
        }
    } finally {
        await tab.page.close();
    }
});

test("the status names the hinting drawn, and whether the program chose it", async () => {
    const { page } = await openPage();
    try {
        assert.equal(await chooseFont(page, fonts.ttf), "done");
        assert.match(await status(page), /, \d+ px, cell \d+ x \d+, [\d,]+ bytes, hinting: (native|auto) \(best for this size\)\n/);
        await setControls(page, [["hinting", "none"]]);
        assert.match(await status(page), /, [\d,]+ bytes, hinting: none\n/);
        assert.equal(await page.$eval("#threshold", (e) => e.disabled), true);
        await setControls(page, [["smooth", true]]);
        assert.equal(await page.$eval("#threshold", (e) => e.disabled), false);
        // A bitmap face is drawn as it is.
        assert.equal(await chooseFont(page, fonts.pcf), "done");
        assert.doesNotMatch(await status(page), /hinting/);
    } finally {
        await page.close();
    }
});

test("a font file dropped on the page is converted as one chosen", async () => {
    const { page, session } = await openPage();
    try {
        await page.evaluate(() => (document.body.dataset.phase = ""));
        const drag = { items: [], files: [fonts.otf], dragOperationsMask: 1 };
        for (const type of ["dragEnter", "dragOver", "drop"])
            await session.send("Input.dispatchDragEvent", { type, x: 400, y: 300, data: drag });
        assert.equal(await settled(page), "done", await status(page));
        assert.equal(await page.$eval("#command", (e) => e.value),
            "glyphorn-cli convert --font-file C059-Roman.otf --size 10 -o C059-Roman.gdf");
    } finally {
        await page.close();
    }
});

test("bad input names the file and the reason", async (t) => {
    const tab = await openPage();
    const bad = [
        { file: fonts.notAFont, message: /notes\.ttf.*holds no font/ },
        { file: fonts.cut, message: /Cut\.ttf.*holds no font/ },
        { file: fonts.noGlyphs, message: /NoGlyphs\.ttf.*cell of 0 x \d+ pixels.*damaged/ },
        { file: fonts.huge, message: /Huge\.ttf.*larger than 536870912 bytes/ },
        { file: fonts.ttf, controls: [["size", "3750"]], message: /DejaVuSans\.ttf.*more than GD can load/ },
        { file: fonts.ttf, controls: [["size", "3751"]], message: /DejaVuSans\.ttf.*--size/ },
    ];
    try {
        for (const b of bad) {
            await t.test(path.basename(b.file) + (b.controls ? " " + b.controls.join(" ") : ""), async () => {
                await tab.page.goto(pageUrl, { waitUntil: "load" });
                const phase = await chooseFont(tab.page, b.file);
                if (b.controls) await setControls(tab.page, b.controls);
                else assert.equal(phase, "failed");
                assert.equal(await tab.page.evaluate(() => document.body.dataset.phase), "failed");
                assert.match(await status(tab.page), b.message);
                assert.equal(await tab.page.$eval("#download", (e) => e.disabled), true);
            });
        }
    } finally {
        await tab.page.close();
    }
});

test("long work shows its progress, leaves the page responsive and can be cancelled", async () => {
    const { page } = await openPage();
    try {
        // Smooth, bold, even glyphs of 3750 points: seconds of work, refused at the end as too
        // large for GD.
        assert.equal(await chooseFont(page, fonts.ttf), "done");
        await setControls(page, [["smooth", true], ["bold", true], ["cell", "even"]]);
        await page.click("#size", { clickCount: 3 });
        await page.keyboard.type("3750");
        await page.keyboard.press("Tab");
        // The progress row comes up once the work takes a moment, and counts the glyphs.
        await page.waitForFunction(() => {
            const work = document.getElementById("work");
            return work.getClientRects().length > 0 && /\d+ glyphs drawn/.test(work.textContent);
        }, { timeout: 60000 });
        // The page still takes typing while the converter works.
        await page.click("#sample-text", { clickCount: 3 });
        await page.keyboard.type("still here");
        assert.equal(await page.$eval("#sample-text", (e) => e.value), "still here");
        assert.equal(await page.evaluate(() => document.body.dataset.phase), "working");
        const shown = () => page.$eval("#work", (e) => e.getClientRects().length > 0);
        await page.click("#cancel");
        assert.equal(await page.evaluate(() => document.body.dataset.phase), "cancelled");
        assert.match(await status(page), /Cancelled: DejaVuSans\.ttf was not converted/);
        assert.equal(await shown(), false);
        // A fresh converter takes the next change.
        await setControls(page, [["size", "9"]]);
        assert.equal(await page.evaluate(() => document.body.dataset.phase), "done");
        assert.match(await status(page), /DejaVu Sans Book \(bold drawn synthetically\), 12 px, cell/);
        assert.equal(await shown(), false);
    } finally {
        await page.close();
    }
});

test("the sample line follows the text and names characters the encoding lacks", async () => {
    const { page } = await openPage();
    try {
        assert.equal(await chooseFont(page, fonts.ttf), "done");
        const cell = await page.$eval("#glyphs", (c) => Number(c.dataset.cellWidth));
        const typeSample = async (text) => {
            const before = await page.evaluate(() => Number(document.body.dataset.sample || 0));
            await page.click("#sample-text", { clickCount: 3 });
            await page.keyboard.type(text);
            await page.waitForFunction((n) => Number(document.body.dataset.sample || 0) >= n, {}, before + text.length);
        };
        await typeSample("Hello");
        assert.equal(await page.$eval("#sample", (c) => c.width), 5 * cell);
        await typeSample("Жук");
        assert.match(await page.$eval("#sample-status", (e) => e.textContent), /Ж/);
    } finally {
        await page.close();
    }
});

// Returns the ids of the elements Tab reaches, from the top of the page round to it again.
async function tabOrder(page) {
    const reached = new Set();
    await page.focus("body");
    for (let i = 0; i < 60; ++i) {
        await page.keyboard.press("Tab");
        reached.add(await page.evaluate(() => document.activeElement.id));
    }
    return reached;
}

test("every control has a visible label and is reached from the keyboard", async () => {
    const { page } = await openPage();
    const ids = ["font-file", "size", "pixel-size", "face-index", "style", "bold", "italic", "underline",
        "strikeout", "hinting", "smooth", "threshold", "encoding", "cell", "cell-width", "codes", "format", "c-name",
        "download", "command"];
    try {
        const unlabelled = await page.evaluate((ids) => ids.filter((id) => {
            const e = document.getElementById(id);
            if (e.tagName === "BUTTON") return !e.textContent.trim();
            const label = document.querySelector(`label[for="${id}"]`);
            return !label || !label.textContent.trim() || !label.getClientRects().length;
        }), ids);
        assert.deepEqual(unlabelled, []);
        // A collection offers its faces and their styles, a variable font its styles only; the
        // even cell its width, smoothing its threshold and C output its name.
        assert.equal(await chooseFont(page, fonts.ttc), "done");
        await setControls(page, [["cell", "even"], ["smooth", true], ["format", "c"]]);
        let reached = await tabOrder(page);
        assert.deepEqual(ids.filter((id) => !reached.has(id)), []);
        assert.equal(await chooseFont(page, fonts.variable), "done");
        reached = await tabOrder(page);
        assert.deepEqual(ids.filter((id) => !reached.has(id)), ["face-index"]);
        // A box ticked with the space bar converts again.
        await page.evaluate(() => (document.body.dataset.phase = ""));
        await page.focus("#bold");
        await page.keyboard.press("Space");
        await settled(page);
        assert.match(await page.$eval("#command", (e) => e.value), / --bold /);
    } finally {
        await page.close();
    }
});

test("a screenshot of the page with a font chosen", async () => {
    const { page } = await openPage();
    try {
        await page.setViewport({ width: 1100, height: 1300 });
        assert.equal(await chooseFont(page, fonts.ttf), "done");
        await setControls(page, [["size", "12"], ["zoom", "4"]]);
        await page.screenshot({ path: path.join(out, "page.png"), fullPage: false });
        assert.ok(fs.statSync(path.join(out, "page.png")).size > 10000);
    } finally {
        await page.close();
    }
});

test("the page's own policy refuses any connection it might try", async () => {
    const { page } = await openPage();
    try {
        const refused = await page.evaluate(async () => {
            const violation = new Promise((resolve) =>
                document.addEventListener("securitypolicyviolation", (e) => resolve(e.effectiveDirective), { once: true }));
            const fetched = await fetch("http://127.0.0.1:9/").then(() => "fetched", () => "refused");
            return [fetched, await violation];
        });
        assert.deepEqual(refused, ["refused", "connect-src"]);
    } finally {
        await page.close();
    }
});

test("no request leaves the page after it has loaded", () => {
    // Downloads are the page's own memory (blob: addresses); anything else would leave it.
    assert.deepEqual(lateRequests.filter((url) => !url.startsWith("blob:")), []);
});
