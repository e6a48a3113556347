// A tab of Chromium driven over the DevTools protocol (devtools.js), under the names and with the
// behaviour of puppeteer's Page that the web tests use: pages opened and evaluated in, elements
// clicked with the mouse, keys typed, files chosen, screenshots taken.
"use strict";

const { EventEmitter } = require("node:events");
const fs = require("node:fs");
const path = require("node:path");
const { keyDefinition } = require("./keys.js");

// How long a wait lasts unless told.
const defaultTimeout = 30000;
// The window size of a new tab, as puppeteer sets it.
const defaultViewport = { width: 800, height: 600 };

// Rejects with a message naming what was waited for if promise takes more than ms.
function within(ms, what, promise) {
    let timer;
    const timeout = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error(`Timed out after ${ms} ms waiting for ${what}`)), ms);
    });
    return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

// A function's source on one line and cut short, to name it in a message.
function brief(fn) {
    const text = String(fn).replace(/\s+/g, " ");
    return text.length > 120 ? text.slice(0, 117) + "..." : text;
}

// The JavaScript source of a value passed to a function in the page.
function literal(value) {
    return value === undefined ? "undefined" : JSON.stringify(value);
}

// The value of a protocol RemoteObject returned by value.
function valueOf(remote) {
    if (remote.unserializableValue === undefined) return remote.value;
    const text = remote.unserializableValue;
    return text.endsWith("n") ? BigInt(text.slice(0, -1)) : Number(text);
}

// The page's exception as a message: the first line of an error's description (its name and
// text), or the value thrown.
function exceptionText(details) {
    const exception = details.exception || {};
    if (exception.description) return exception.description.split("\n")[0];
    return "value" in exception ? `${details.text} ${literal(exception.value)}` : details.text;
}

// Errors that say the document went away under an evaluation, so that a wait may try again.
function contextLost(error) {
    return /Execution context was destroyed|Cannot find (default )?(execution )?context|Inspected target navigated/
        .test(error.message);
}

class Frame {
    constructor(id) {
        this.id = id;
    }
}

class Request {
    #params;
    #frame;

    constructor(params, frame) {
        this.#params = params;
        this.#frame = frame;
    }

    url() {
        return this.#params.request.url;
    }

    // True for the request that loads a frame's document.
    isNavigationRequest() {
        return this.#params.requestId === this.#params.loaderId && this.#params.type === "Document";
    }

    frame() {
        return this.#frame;
    }
}

class ElementHandle {
    constructor(page, objectId, description) {
        this.page = page;
        this.objectId = objectId;
        this.description = description;
    }

    // Calls fn(element, ...args) in the page; returns its result by value.
    async callFunction(fn, ...args) {
        const { result, exceptionDetails } = await this.page.session.send("Runtime.callFunctionOn", {
            functionDeclaration: String(fn),
            objectId: this.objectId,
            arguments: [{ objectId: this.objectId }, ...args.map((value) => ({ value }))],
            returnByValue: true,
            awaitPromise: true,
            userGesture: true,
        });
        if (exceptionDetails) throw new Error(`Evaluation failed: ${exceptionText(exceptionDetails)}`);
        return valueOf(result);
    }

    // Chooses files in a file input, which fires its input and change events.
    async uploadFile(...files) {
        const paths = files.map((file) => path.resolve(file));
        for (const file of paths) {
            try {
                fs.accessSync(file, fs.constants.R_OK);
            } catch {
                throw new Error(`${file} does not exist or is not readable`);
            }
        }
        await this.page.session.send("DOM.setFileInputFiles", { files: paths, objectId: this.objectId });
    }

    // Scrolls the element into view and clicks its centre with the mouse, clickCount times
    // in a row as a person does for a double or triple click.
    async click({ clickCount = 1 } = {}) {
        const session = this.page.session;
        await session.send("DOM.scrollIntoViewIfNeeded", { objectId: this.objectId });
        const { quads } = await session.send("DOM.getContentQuads", { objectId: this.objectId });
        const { cssLayoutViewport: view } = await session.send("Page.getLayoutMetrics");
        const point = centre(quads, view.clientWidth, view.clientHeight);
        if (!point) throw new Error(`${this.description} is not visible, so it cannot be clicked`);
        const mouse = (type, more) =>
            session.send("Input.dispatchMouseEvent", { type, ...point, button: "left", ...more });
        await mouse("mouseMoved", { buttons: 0 });
        for (let count = 1; count <= clickCount; ++count) {
            await mouse("mousePressed", { buttons: 1, clickCount: count });
            await mouse("mouseReleased", { buttons: 0, clickCount: count });
        }
    }

    focus() {
        return this.callFunction((element) => element.focus());
    }
}

// The centre of the first of quads that shows more than a pixel within a viewport of
// width x height, or null.
function centre(quads, width, height) {
    for (const quad of quads) {
        const xs = [0, 2, 4, 6].map((i) => Math.min(Math.max(quad[i], 0), width));
        const ys = [1, 3, 5, 7].map((i) => Math.min(Math.max(quad[i], 0), height));
        const left = Math.min(...xs);
        const top = Math.min(...ys);
        const right = Math.max(...xs);
        const bottom = Math.max(...ys);
        if ((right - left) * (bottom - top) > 1) return { x: (left + right) / 2, y: (top + bottom) / 2 };
    }
    return null;
}

// Keys pressed one after another, each as a person's keystroke: keydown, then for a key that
// types (keypress and input), then keyup.
class Keyboard {
    constructor(session) {
        this.session = session;
    }

    async press(key) {
        const k = keyDefinition(key);
        if (!k) throw new Error(`Unknown key: "${key}"`);
        const common = { key: k.key, code: k.code, windowsVirtualKeyCode: k.keyCode, location: 0 };
        await this.session.send("Input.dispatchKeyEvent", k.text
            ? { type: "keyDown", ...common, text: k.text, unmodifiedText: k.text }
            : { type: "rawKeyDown", ...common });
        await this.session.send("Input.dispatchKeyEvent", { type: "keyUp", ...common });
    }

    // Types text key by key; a character no key of a US keyboard gives is entered as an input
    // method enters it, with its input event but no key events.
    async type(text) {
        for (const char of text) {
            if (keyDefinition(char)) await this.press(char);
            else await this.session.send("Input.insertText", { text: char });
        }
    }
}


// Waits in the page until predicate(...args) is truthy, checking at every frame (and every
// 100 ms where frames are held back); returns { value }, or { timedOut } after ms.
async function pollInPage(predicate, ms, ...args) {
    const deadline = performance.now() + ms;
    for (;;) {
        const value = await predicate(...args);
        if (value) return { value };
        if (performance.now() >= deadline) return { timedOut: true };
        await new Promise((resolve) => {
            requestAnimationFrame(resolve);
            setTimeout(resolve, 100);
        });
    }
}

// The element that selector names in the page, or an error naming the selector.
function findInPage(selector) {
    const element = document.querySelector(selector);
    if (!element) throw new Error(`failed to find element matching selector "${selector}"`);
    return element;
}

// Picks value in a list as a person's choice does: the first option of that value, and the
// list's input and change events; returns the values chosen.
function selectInPage(element, ...values) {
    if (element.tagName !== "SELECT") throw new Error("Element is not a <select> element.");
    // A single list selects its first option again when none is, so the choice is made after
    // every option is off, not while they are turned off.
    for (const option of element.options) option.selected = false;
    const chosen = [];
    for (const option of element.options) {
        if (!values.includes(option.value) || (chosen.length && !element.multiple)) continue;
        option.selected = true;
        chosen.push(option.value);
    }
    element.dispatchEvent(new Event("input", { bubbles: true }));
    element.dispatchEvent(new Event("change", { bubbles: true }));
    return chosen;
}

// The page events a test may listen to.
const pageEvents = new Set(["request", "load", "pageerror"]);

class Page extends EventEmitter {
    #browser;
    #targetId;
    #frames = new Map();
    #mainFrameId;
    // The documents (by loader) whose load event has fired in the main frame.
    #loaded = new Set();
    #lifecycle = new EventEmitter();
    // The sessions createCDPSession opened, which end with the tab.
    #extraSessions = [];

    constructor(browser, targetId, session) {
        super();
        this.#browser = browser;
        this.#targetId = targetId;
        this.session = session;
        this.keyboard = new Keyboard(session);
        session.on("Page.frameNavigated", ({ frame }) => {
            if (!frame.parentId) this.#mainFrameId = frame.id;
        });
        session.on("Page.lifecycleEvent", ({ frameId, loaderId, name }) => {
            if (name !== "load" || frameId !== this.#mainFrameId) return;
            this.#loaded.add(loaderId);
            this.#lifecycle.emit("load", loaderId);
        });
        session.on("Page.loadEventFired", () => this.emit("load"));
        session.on("Network.requestWillBeSent", (params) =>
            this.emit("request", new Request(params, this.#frame(params.frameId))));
        session.on("Runtime.exceptionThrown", ({ exceptionDetails }) =>
            this.emit("pageerror", new Error(exceptionText(exceptionDetails))));
    }

    // Turns on the events the page reports and gives it puppeteer's window size.
    async start() {
        await this.session.send("Page.enable");
        await this.session.send("Page.setLifecycleEventsEnabled", { enabled: true });
        await this.session.send("Runtime.enable");
        await this.session.send("Network.enable");
        const { frameTree } = await this.session.send("Page.getFrameTree");
        this.#mainFrameId = frameTree.frame.id;
        await this.setViewport(defaultViewport);
    }

    on(event, listener) {
        if (!pageEvents.has(event)) throw new Error(`page.on: the event "${event}" is not reported`);
        return super.on(event, listener);
    }

    mainFrame() {
        return this.#frame(this.#mainFrameId);
    }

    // Another session with this tab, for commands the page offers no call for.
    async createCDPSession() {
        const session = await this.#browser.attach(this.#targetId);
        this.#extraSessions.push(session);
        return session;
    }

    // Opens url and waits for its load event.
    async goto(url, { waitUntil = "load", timeout = defaultTimeout } = {}) {
        if (waitUntil !== "load") throw new Error(`page.goto: waitUntil "${waitUntil}" is not offered`);
        const { loaderId, errorText } = await this.session.send("Page.navigate", { url });
        if (errorText) throw new Error(`page.goto ${url}: ${errorText}`);
        if (!loaderId || this.#loaded.has(loaderId)) return;
        let listener;
        await within(timeout, `the load event of ${url}`, new Promise((resolve) => {
            listener = (id) => id === loaderId && resolve();
            this.#lifecycle.on("load", listener);
        })).finally(() => this.#lifecycle.off("load", listener));
    }

    // Runs fn(...args) in the page, awaits what it returns and returns it by value.
    async evaluate(fn, ...args) {
        const expression = typeof fn === "string" ? fn : `(${fn})(${args.map(literal).join(", ")})`;
        return valueOf(await this.#evaluate(expression, true));
    }

    // Runs fn(element, ...args) on the element selector names.
    async $eval(selector, fn, ...args) {
        return this.evaluate(`(${fn})((${findInPage})(${literal(selector)}), ${args.map(literal).join(", ")})`);
    }

    // The element selector names, or null.
    async $(selector) {
        const found = await this.#evaluate(`document.querySelector(${literal(selector)})`, false);
        return found.subtype === "null" ? null : new ElementHandle(this, found.objectId, `"${selector}"`);
    }

    // Waits until fn(...args) is truthy in the page; returns that value.
    async waitForFunction(fn, { timeout = defaultTimeout } = {}, ...args) {
        const predicate = typeof fn === "string" ? `() => (${fn})` : String(fn);
        const what = `waitForFunction timed out after ${timeout} ms waiting for ${brief(fn)}`;
        const deadline = Date.now() + timeout;
        for (let left = timeout; left > 0; left = deadline - Date.now()) {
            const poll = `(${pollInPage})(${predicate}, ${left}, ${args.map(literal).join(", ")})`;
            let result;
            try {
                result = valueOf(await within(left + 1000, brief(fn), this.#evaluate(poll, true)));
            } catch (error) {
                if (/^Timed out/.test(error.message)) break;
                if (!contextLost(error)) throw error;
                await new Promise((resolve) => setTimeout(resolve, 50));
                continue;
            }
            if (!result.timedOut) return result.value;
        }
        throw new Error(what);
    }

    async click(selector, options = {}) {
        return (await this.#element(selector)).click(options);
    }

    async focus(selector) {
        return (await this.#element(selector)).focus();
    }

    async select(selector, ...values) {
        for (const value of values)
            if (typeof value !== "string") throw new Error(`page.select: ${literal(value)} is not a string`);
        return (await this.#element(selector)).callFunction(selectInPage, ...values);
    }

    setViewport({ width, height, deviceScaleFactor = 1, isMobile = false }) {
        return this.session.send("Emulation.setDeviceMetricsOverride",
            { width, height, deviceScaleFactor, mobile: isMobile });
    }

    // A PNG of what the window shows, written to path if given; returns its bytes.
    async screenshot({ path: file, fullPage = false } = {}) {
        if (fullPage) throw new Error("page.screenshot: fullPage is not offered");
        const { data } = await this.session.send("Page.captureScreenshot",
            { format: "png", captureBeyondViewport: false });
        const bytes = Buffer.from(data, "base64");
        if (file) fs.writeFileSync(file, bytes);
        return bytes;
    }

    async close() {
        for (const session of [this.session, ...this.#extraSessions])
            session.connection.sessions.delete(session.id);
        await this.#browser.session.send("Target.closeTarget", { targetId: this.#targetId });
    }

    async #evaluate(expression, byValue) {
        const { result, exceptionDetails } = await this.session.send("Runtime.evaluate",
            { expression, returnByValue: byValue, awaitPromise: true, userGesture: true });
        if (exceptionDetails) throw new Error(`Evaluation failed: ${exceptionText(exceptionDetails)}`);
        return result;
    }

    async #element(selector) {
        const element = await this.$(selector);
        if (!element) throw new Error(`No element found for selector: ${selector}`);
        return element;
    }

    #frame(id) {
        if (!this.#frames.has(id)) this.#frames.set(id, new Frame(id));
        return this.#frames.get(id);
    }
}

module.exports = { Page, within };
