// The DevTools driver the page's test runs on (devtools.js), against a small fixture page in
// Debian's Chromium: what a person's keys, clicks and choices make the page see, values coming
// back from the page, and waits and failures that say what went wrong.
//
// Usage: node --test tests/web/devtools_test.js
"use strict";

const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { openBrowser } = require("./browser.js");
const { launch } = require("./devtools.js");

const fixture = "file://" + path.join(__dirname, "devtools_fixture.html");
let browser;
let work;

before(async () => {
    work = fs.mkdtempSync(path.join(os.tmpdir(), "glyphorn-devtools-"));
    browser = await openBrowser(path.join(work, "profile"));
});

after(async () => {
    if (browser) await browser.close();
    if (work) fs.rmSync(work, { recursive: true, force: true });
});

// Runs body with a fresh tab on the fixture, closed afterwards.
async function onFixture(body) {
    const page = await browser.newPage();
    try {
        await page.goto(fixture, { waitUntil: "load" });
        return await body(page);
    } finally {
        await page.close();
    }
}

const events = (page) => page.evaluate(() => window.events.splice(0));

test("keys reach the page as a person's typing does", async (t) => {
    const cases = [
        { name: "a letter", keys: (k) => k.type("a"), value: "a", seen: ["keydown:a", "keypress:a", "input:a", "keyup:a"] },
        { name: "capitals and signs", keys: (k) => k.type("A!"), value: "A!",
            seen: ["keydown:A", "keypress:A", "input:A", "keyup:A", "keydown:!", "keypress:!", "input:!", "keyup:!"] },
        { name: "a space", keys: (k) => k.press("Space"), value: " ", seen: ["keydown: ", "keypress: ", "input: ", "keyup: "] },
        { name: "a letter no key types", keys: (k) => k.type("Ж"), value: "Ж", seen: ["input:Ж"] },
        { name: "Backspace", start: "ab", keys: (k) => k.press("Backspace"), value: "a",
            seen: ["keydown:Backspace", "input:deleteContentBackward", "keyup:Backspace"] },
    ];
    await onFixture(async (page) => {
        for (const c of cases) {
            await t.test(c.name, async () => {
                await page.$eval("#text", (e, value) => (e.value = value), c.start || "");
                await page.focus("#text");
                await page.evaluate(() => (window.events = []));
                await c.keys(page.keyboard);
                assert.equal(await page.$eval("#text", (e) => e.value), c.value);
                assert.deepEqual(await events(page), c.seen.map((e) => e + "@text"));
            });
        }
    });
});

test("Tab moves the focus, and an unknown key is refused by name", async () => {
    await onFixture(async (page) => {
        await page.focus("#text");
        await page.keyboard.press("Tab");
        assert.equal(await page.evaluate(() => document.activeElement.id), "list");
        assert.deepEqual(await events(page), ["keydown:Tab@text", "keyup:Tab@list"]);
        await assert.rejects(page.keyboard.press("Hyper"), /Unknown key: "Hyper"/);
    });
});

test("a click scrolls the element into view and presses the mouse at its centre", async () => {
    await onFixture(async (page) => {
        assert.equal(await page.evaluate(() => window.scrollY), 0);
        await page.click("#far");
        assert.ok(await page.evaluate(() => window.scrollY) > 1000);
        const click = await page.evaluate(() => window.lastClick);
        assert.ok(Math.abs(click.x - click.centreX) <= 1 && Math.abs(click.y - click.centreY) <= 1, JSON.stringify(click));
        assert.deepEqual(await events(page), ["mousedown:1@far", "mouseup:1@far", "click:1@far"]);
        // Three clicks in a row select a field's whole text, as a person's do.
        await page.$eval("#text", (e) => (e.value = "hello world"));
        await page.click("#text", { clickCount: 3 });
        assert.deepEqual(await page.$eval("#text", (e) => [e.selectionStart, e.selectionEnd]), [0, 11]);
        assert.deepEqual((await events(page)).filter((e) => e.startsWith("click")), ["click:1@text", "click:2@text", "click:3@text"]);
        await assert.rejects(page.click("#missing"), /No element found for selector: #missing/);
    });
});

test("values come back from the page as they were", async (t) => {
    const cases = [
        { name: "arguments and an awaited promise", run: (p) => p.evaluate(async (a, b) => {
            await new Promise((resolve) => setTimeout(resolve, 20));
            return { sum: a + b, list: [a, b] };
        }, 2, 3), value: { sum: 5, list: [2, 3] } },
        { name: "a string with quotes and lines", run: (p) => p.evaluate((s) => s + "!", "it's \"quoted\"\nover lines"),
            value: "it's \"quoted\"\nover lines!" },
        { name: "undefined", run: (p) => p.evaluate((x) => typeof x, undefined), value: "undefined" },
        { name: "values JSON lacks", run: (p) => p.evaluate(() => [NaN, -Infinity, -0].map(String)), value: ["NaN", "-Infinity", "0"] },
        { name: "NaN itself", run: (p) => p.evaluate(() => NaN), value: NaN },
        { name: "a BigInt", run: (p) => p.evaluate(() => 2n ** 70n), value: 2n ** 70n },
        { name: "an element's property", run: (p) => p.$eval("#list", (e, i) => e.options[i].value, 2), value: "c" },
        { name: "no element", run: (p) => p.$("#missing"), value: null },
    ];
    await onFixture(async (page) => {
        for (const c of cases) await t.test(c.name, async () => assert.deepEqual(await c.run(page), c.value));
    });
});

test("failures in the page say what failed", async (t) => {
    const cases = [
        { name: "an exception", run: (p) => p.evaluate(() => { throw new Error("boom in the page"); }), message: /boom in the page/ },
        { name: "a value thrown", run: (p) => p.evaluate(() => { throw "not an error"; }), message: /Uncaught "not an error"/ },
        { name: "a rejected promise", run: (p) => p.evaluate(() => Promise.reject(new Error("refused"))), message: /refused/ },
        { name: "no element for $eval", run: (p) => p.$eval("#missing", (e) => e.id), message: /"#missing"/ },
        { name: "a list that is none", run: (p) => p.select("#text", "a"), message: /not a <select> element/ },
        { name: "a missing file to choose", run: async (p) => (await p.$("#file")).uploadFile("/nonexistent/font.ttf"),
            message: /\/nonexistent\/font\.ttf does not exist/ },
        { name: "a page that is not there", run: (p) => p.goto("file:///nonexistent/page.html"), message: /ERR_FILE_NOT_FOUND/ },
        { name: "an event never reported", run: async (p) => p.on("dialog", () => {}), message: /"dialog" is not reported/ },
    ];
    await onFixture(async (page) => {
        for (const c of cases) await t.test(c.name, () => assert.rejects(c.run(page), c.message));
    });
});

test("a wait ends when its condition holds, or fails naming it", async () => {
    await onFixture(async (page) => {
        await page.evaluate(() => setTimeout(() => (document.title = "ready"), 200));
        assert.equal(await page.waitForFunction((t) => document.title === t && t, {}, "ready"), "ready");
        const start = Date.now();
        await assert.rejects(page.waitForFunction(() => document.title === "never", { timeout: 300 }),
            (e) => /timed out after 300 ms waiting for \(\) => document\.title === "never"/.test(e.message));
        assert.ok(Date.now() - start < 5000);
    });
});

test("a choice in a list and a chosen file fire the page's events", async () => {
    await onFixture(async (page) => {
        assert.deepEqual(await page.select("#list", "b"), ["b"]);
        assert.equal(await page.$eval("#list", (e) => e.value), "b");
        const file = path.join(work, "chosen.txt");
        fs.writeFileSync(file, "12345");
        await (await page.$("#file")).uploadFile(file);
        assert.deepEqual(await events(page),
            ["input:b@list", "change:b@list", "input:C:\\fakepath\\chosen.txt@file", "change:chosen.txt/5@file"]);
    });
});

test("the page reports its loads, requests and errors", async () => {
    const page = await browser.newPage();
    try {
        const seen = [];
        page.on("request", (r) => seen.push([path.basename(r.url()), r.isNavigationRequest(), r.frame() === page.mainFrame()]));
        page.on("load", () => seen.push("load"));
        page.on("pageerror", (e) => seen.push(e.message));
        await page.goto(fixture, { waitUntil: "load" });
        await page.evaluate(() => setTimeout(() => { throw new Error("late failure"); }, 0));
        await page.waitForFunction(() => new Promise((resolve) => setTimeout(() => resolve(true), 100)));
        assert.deepEqual(seen, [["devtools_fixture.html", true, true], "load", "Error: late failure"]);
    } finally {
        await page.close();
    }
});

test("a screenshot is a PNG of the window's size", async () => {
    await onFixture(async (page) => {
        await page.setViewport({ width: 320, height: 200 });
        const file = path.join(work, "shot.png");
        const png = await page.screenshot({ path: file });
        assert.ok(png.equals(fs.readFileSync(file)));
        assert.equal(png.subarray(1, 4).toString(), "PNG");
        assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [320, 200]);
    });
});

test("a browser that does not start says why", async (t) => {
    const cases = [
        { name: "no such program", executablePath: path.join(work, "no-chromium"), message: /cannot start .*no-chromium: spawn .*ENOENT/ },
        { name: "a program that stops", executablePath: "/bin/false", message: /Chromium stopped \(exit code 1\)/ },
    ];
    for (const c of cases)
        await t.test(c.name, () => assert.rejects(launch({ executablePath: c.executablePath, args: [] }), c.message));
});
