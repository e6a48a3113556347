// Drives Chromium over the DevTools protocol with nothing but Node's own library, offering the
// part of puppeteer's API that the web tests use, under the same names and with the same
// behaviour (the tabs themselves are in devtools_page.js). Chromium is started with
// --remote-debugging-pipe: it reads the protocol's messages from its fd 3 and writes to its fd 4,
// each message a JSON text ended by a NUL byte. Every tab is a target reached through a session
// of its own (Target.attachToTarget with flatten), whose messages carry its sessionId.
"use strict";

const { spawn } = require("node:child_process");
const { EventEmitter } = require("node:events");
const { Page, within } = require("./devtools_page.js");

// How long Chromium may take to answer one command, and to close.
const protocolTimeout = 180000;
const closeTimeout = 10000;

// One end of the pipe: numbered commands and their answers, and events for each session.
class Connection {
    #writer;
    #nextId = 1;
    #pending = new Map();
    #closed = null;
    sessions = new Map();

    constructor(writer, reader) {
        this.#writer = writer;
        let partial = [];
        reader.on("data", (chunk) => {
            let start = 0;
            for (let end = chunk.indexOf(0); end !== -1; end = chunk.indexOf(0, start)) {
                partial.push(chunk.subarray(start, end));
                this.#dispatch(JSON.parse(Buffer.concat(partial).toString("utf8")));
                partial = [];
                start = end + 1;
            }
            if (start < chunk.length) partial.push(chunk.subarray(start));
        });
        // A write after Chromium has gone fails; the exit already said why.
        writer.on("error", () => {});
    }

    send(method, params = {}, sessionId = undefined) {
        if (this.#closed) return Promise.reject(new Error(`${method}: ${this.#closed}`));
        const id = this.#nextId++;
        const message = sessionId ? { id, method, params, sessionId } : { id, method, params };
        return new Promise((resolve, reject) => {
            const timer = setTimeout(() => {
                this.#pending.delete(id);
                reject(new Error(`Chromium did not answer ${method} within ${protocolTimeout} ms`));
            }, protocolTimeout);
            this.#pending.set(id, { method, resolve, reject, timer });
            this.#writer.write(JSON.stringify(message) + "\0");
        });
    }

    // Fails every command still waiting, and every later one, with reason.
    close(reason) {
        this.#closed = reason;
        for (const call of this.#pending.values()) {
            clearTimeout(call.timer);
            call.reject(new Error(`${call.method}: ${reason}`));
        }
        this.#pending.clear();
    }

    #dispatch(message) {
        if (message.id !== undefined) {
            const call = this.#pending.get(message.id);
            if (!call) return;
            this.#pending.delete(message.id);
            clearTimeout(call.timer);
            if (!message.error) return call.resolve(message.result);
            const { message: text, data } = message.error;
            return call.reject(new Error(`${call.method}: ${text}${data ? ` (${data})` : ""}`));
        }
        const session = this.sessions.get(message.sessionId || "");
        if (!session) return;
        // A listener's failure is the test's, not the pipe's: it is thrown on its own, so that
        // the messages behind it are still read.
        try {
            session.emit(message.method, message.params);
        } catch (error) {
            process.nextTick(() => {
                throw error;
            });
        }
    }
}

// A session with one target (or with the browser, sessionId ""): send commands, listen to events
// by their protocol names.
class CDPSession extends EventEmitter {
    constructor(connection, id) {
        super();
        this.connection = connection;
        this.id = id;
        connection.sessions.set(id, this);
    }

    send(method, params = {}) {
        return this.connection.send(method, params, this.id || undefined);
    }
}

class Browser {
    #child;
    #exited;

    constructor(child, connection, exited) {
        this.#child = child;
        this.#exited = exited;
        this.session = new CDPSession(connection, "");
    }

    // A new session with the target targetId.
    async attach(targetId) {
        const { sessionId } = await this.session.send("Target.attachToTarget", { targetId, flatten: true });
        return new CDPSession(this.session.connection, sessionId);
    }

    // Opens a tab on about:blank, 800 x 600 pixels.
    async newPage() {
        const { targetId } = await this.session.send("Target.createTarget", { url: "about:blank" });
        const page = new Page(this, targetId, await this.attach(targetId));
        await page.start();
        return page;
    }

    // Asks Chromium to quit, and kills it if it has not within 10 s.
    async close() {
        if (this.#child.exitCode !== null || this.#child.signalCode !== null) return;
        this.session.send("Browser.close").catch(() => {});
        try {
            await within(closeTimeout, "Chromium to quit", this.#exited);
        } catch {
            this.#child.kill("SIGKILL");
            await this.#exited;
        }
    }
}

// Starts executablePath with args and the pipe; returns the Browser once it answers.
async function launch({ executablePath, args }) {
    const child = spawn(executablePath, [...args, "--remote-debugging-pipe", "about:blank"],
        { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
    const connection = new Connection(child.stdio[3], child.stdio[4]);
    // The last lines Chromium wrote, to say why it stopped.
    let said = "";
    child.stderr.on("data", (chunk) => (said = (said + chunk).slice(-2000)));
    const exited = new Promise((resolve) => {
        child.on("error", (error) => connection.close(`cannot start ${executablePath}: ${error.message}`));
        child.on("exit", (code, signal) => {
            const last = said.trim().split("\n").slice(-5).join("\n");
            connection.close(`Chromium stopped (${signal || `exit code ${code}`})${last ? ":\n" + last : ""}`);
            resolve();
        });
    });
    const browser = new Browser(child, connection, exited);
    await browser.session.send("Browser.getVersion");
    return browser;
}

module.exports = { launch };
