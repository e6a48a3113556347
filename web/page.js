// The page: builds glyphorn-cli's convert command line from the controls, has the converter
// thread run it on the chosen file, and shows the glyphs, the sample line, the status and the
// files to download. Nothing is sent anywhere: the font, the command and the results stay in
// this page.
"use strict";

const $ = (id) => document.getElementById(id);

// Starts the converter thread from the code this page has already loaded: a page opened from
// disk may not load a worker script from a file. The converter's factory names the variable its
// wrapper keeps the script's address in; the thread has no such address.
function startWorker() {
    const source =
        "var _scriptDir, _scriptName;\nvar GlyphornWeb = " + GlyphornWeb.toString() + ";\n(" +
        glyphornWorker.toString() + ")();\n";
    return new Worker(URL.createObjectURL(new Blob([source], { type: "text/javascript" })));
}

const state = {
    worker: null,
    file: null,
    faces: [],
    request: 0,     // the number of the last conversion asked for
    busy: false,    // a conversion is running
    pending: false, // the controls changed while it ran
    result: null,   // the last conversion's files and pictures
    workStarted: 0,
    alive: false,      // the converter thread has started
    ready: false,      // the converter thread has the file
    convertOnFaces: true, // convert as soon as the file's faces are known
};

// Returns text quoted for a POSIX shell where it needs quoting.
function shellWord(text) {
    return /^[A-Za-z0-9_@%+=:,.\/-]+$/.test(text) ? text : "'" + text.replace(/'/g, "'\\''") + "'";
}

// Returns the base name of the output: the font file's name without its extension.
function outputStem() {
    const name = state.file ? state.file.name : "font";
    const dot = name.replace(/\.gz$/i, "").lastIndexOf(".");
    const stem = dot > 0 ? name.slice(0, dot) : name;
    return stem.startsWith("-") ? "./" + stem : stem;
}

// Returns the convert options the controls ask for, in the order the help lists them.
function fontOptions() {
    const args = ["--font-file", state.file.name];
    const faceIndex = $("face-index").value;
    if (faceIndex !== "") args.push("--face-index", faceIndex);
    if ($("style").value !== "") args.push("--style", $("style").value);
    if ($("pixel-size").value !== "") args.push("--pixel-size", $("pixel-size").value.trim());
    else if ($("size").value !== "") args.push("--size", $("size").value.trim());
    for (const id of ["bold", "italic", "underline", "strikeout"]) if ($(id).checked) args.push("--" + id);
    if ($("charset").value !== "") args.push("--charset", $("charset").value);
    if ($("encoding").value !== "") args.push("--encoding", $("encoding").value);
    if ($("smooth").checked) args.push("--smooth");
    // Crisp glyphs have no coverage to cut: the threshold kept for smoothing says nothing then.
    if ($("smooth").checked && $("threshold").value.trim() !== "")
        args.push("--threshold", $("threshold").value.trim());
    if ($("hinting").value !== "best") args.push("--hinting", $("hinting").value);
    if ($("allow-missing-glyphs").checked) args.push("--allow-missing-glyphs");
    if ($("cell").value !== "even") args.push("--cell", $("cell").value);
    if ($("cell").value === "even" && $("cell-width").value !== "")
        args.push("--cell-width", $("cell-width").value.trim());
    const codes = $("codes").value.trim();
    if (codes !== "32-255") args.push("--codes", codes);
    return args;
}

// Returns the conversion the controls ask for: the command line of the download and the one of
// the .gdf the preview shows (the same one unless the download is C source).
function conversion() {
    const stem = outputStem();
    const options = fontOptions();
    const gdf = stem + ".gdf";
    const previewArgs = ["convert", ...options, "-o", gdf];
    if ($("format").value !== "c")
        return { args: previewArgs, previewArgs, outputs: [gdf], previewOutput: gdf };
    const c = stem + ".c";
    const args = ["convert", ...options, "--format", "c"];
    if ($("c-name").value.trim() !== "") args.push("--c-name", $("c-name").value.trim());
    args.push("-o", c);
    return { args, previewArgs, outputs: [c, stem + ".h", gdf], previewOutput: gdf };
}

function commandLine(args) {
    return ["glyphorn-cli", ...args].map(shellWord).join(" ");
}

// Tells whoever watches the page (a person's assistive technology reads #status; a test reads
// this) whether it is working, done or stopped.
function mark(phase) {
    document.body.dataset.phase = phase;
}

function setStatus(lines, error) {
    const status = $("status");
    status.replaceChildren();
    for (const line of lines) {
        const div = document.createElement("div");
        div.textContent = line.text;
        if (line.warn) div.className = "warning";
        status.appendChild(div);
    }
    status.classList.toggle("error", !!error);
}

function fail(message) {
    const name = state.file ? state.file.name : "";
    const text = name && !message.includes(name) ? name + ": " + message : message;
    setStatus([{ text: text }], true);
    $("download").disabled = true;
    $("download-header").hidden = true;
    clearPicture("glyphs");
    clearPicture("sample");
}

function showWork(on) {
    $("work").hidden = !on;
    if (on) {
        $("progress").removeAttribute("value");
        $("progress-text").textContent = "";
    }
}

function formatBytes(n) {
    return n.toLocaleString("en-US") + " bytes";
}

function showResult(answer, request) {
    state.result = { answer, request };
    const f = answer.face;
    const sheet = answer.sheet;
    const lines = [];
    let face = f.face + (f.style ? " " + f.style : "");
    const synthetic = [f.syntheticBold && "bold", f.syntheticItalic && "italic"].filter(Boolean);
    if (synthetic.length) face += " (" + synthetic.join(" and ") + " drawn synthetically)";
    const cell = sheet.error ? answer.report.replace(/^.*: cell /, "").split(",")[0] : `${sheet.cellWidth} x ${sheet.cellHeight}`;
    const hinting = f.hinting ? ", " + f.hinting : "";
    lines.push({ text: `${face}, ${f.pixels} px, cell ${cell}, ${formatBytes(answer.gdfSize)}${hinting}` });
    lines.push({ text: f.coverage.charAt(0).toUpperCase() + f.coverage.slice(1), warn: f.tooFew });
    const verdict = answer.info.split("\n").find((l) => l.startsWith("verdict:"));
    lines.push({ text: "GD's verdict: " + (verdict ? verdict.replace(/^verdict:\s*/, "") : answer.info) });
    if (request.cSource) lines.push({ text: answer.report.trim() });
    setStatus(lines, false);
    $("command").value = commandLine(request.args);
    $("copy-command").disabled = false;
    $("download").disabled = false;
    $("download").textContent = "Download " + request.outputs[0];
    $("download-header").hidden = request.outputs.length < 3;
    $("download-header").textContent = "Download " + request.outputs[1];
    if (sheet.error) {
        clearPicture("glyphs");
        lines.push({ text: sheet.error });
        setStatus(lines, false);
    } else {
        drawPicture("glyphs", sheet, sheet.cellWidth, sheet.cellHeight);
    }
    showSample(answer.sample, sheet);
}

function showSample(sample, sheet) {
    const text = $("sample-status");
    if (sample.error) {
        clearPicture("sample");
        text.textContent = sample.error;
        text.className = "error";
        return;
    }
    text.textContent = "";
    text.className = "";
    drawPicture("sample", sample, sheet.cellWidth || sample.width, sample.height);
}

function convertNow() {
    if (!state.file) return;
    // A change while the converter works, or while a fresh one starts, is converted next.
    if (state.busy || !state.ready) {
        state.pending = true;
        return;
    }
    const c = conversion();
    const request = {
        type: "convert",
        id: ++state.request,
        args: c.args,
        previewArgs: c.previewArgs,
        outputs: c.outputs,
        previewOutput: c.previewOutput,
        cSource: c.args !== c.previewArgs,
        columns: 16,
        sample: $("sample-text").value,
    };
    state.current = request;
    state.busy = true;
    state.pending = false;
    state.workStarted = performance.now();
    mark("working");
    $("command").value = commandLine(c.args);
    // Each glyph is rendered once to find the cell (and, when it is too large to keep, once more
    // to write it): the bar counts the first round. Long work shows it; quick work never flickers.
    const range = /^(\d+)-(\d+)$/.exec($("codes").value.trim());
    $("progress").max = range ? Math.max(1, Number(range[2]) - Number(range[1]) + 1) : 224;
    state.workTimer = setTimeout(() => showWork(true), 150);
    state.worker.postMessage(request);
}

let changeTimer = 0;
function changed() {
    clearTimeout(changeTimer);
    changeTimer = setTimeout(convertNow, 0);
}

function finished() {
    clearTimeout(state.workTimer);
    showWork(false);
    state.busy = false;
    if (state.pending) convertNow();
}

function onWorkerMessage(event) {
    const answer = event.data;
    switch (answer.type) {
    case "ready":
        state.alive = true;
        if (!$("encoding").options[1]) state.worker.postMessage({ type: "encodings" });
        if (state.file) state.worker.postMessage({ type: "font", file: state.file });
        break;
    case "encodings":
        fillEncodings(answer.list);
        break;
    case "faces":
        if (answer.error) {
            state.faces = [];
            fillFaces();
            fail(answer.error);
            mark("failed");
            return;
        }
        state.ready = true;
        // After a cancel the converter takes the same file again: its faces are offered already.
        if (state.convertOnFaces) {
            state.faces = answer.faces;
            fillFaces();
        }
        if (state.convertOnFaces || state.pending) convertNow();
        break;
    case "progress":
        $("progress").value = Math.min(answer.glyphs, Number($("progress").max));
        $("progress-text").textContent = `${answer.glyphs} glyphs drawn, ${((performance.now() - state.workStarted) / 1000).toFixed(1)} s`;
        break;
    case "converted":
        finished();
        if (answer.id === state.request) showResult(answer, state.current);
        if (!state.busy) mark("done");
        break;
    case "sample":
        if (state.result) showSample(answer.sample, state.result.answer.sheet);
        document.body.dataset.sample = String(Number(document.body.dataset.sample || 0) + 1);
        break;
    case "failed":
        finished();
        fail(answer.message);
        if (!state.busy) mark("failed");
        break;
    }
}

function startConverter() {
    state.worker = startWorker();
    state.worker.onmessage = onWorkerMessage;
    state.worker.onerror = (e) => {
        finished();
        fail("The converter stopped: " + (e.message || "out of memory?"));
        restartConverter(false);
    };
}

// Ends the converter thread, whatever it is doing, and starts a fresh one; convertAgain says
// whether the file is converted once the new one has it.
function restartConverter(convertAgain) {
    if (state.worker) state.worker.terminate();
    state.busy = false;
    state.pending = false;
    state.alive = false;
    state.ready = false;
    state.convertOnFaces = convertAgain;
    startConverter();
}

function fillEncodings(list) {
    const select = $("encoding");
    for (const name of list) {
        const option = document.createElement("option");
        option.textContent = name;
        select.appendChild(option);
    }
}

// Offers the file's faces (a collection's fonts) and the styles of the face chosen (a variable
// font's named instances).
function fillFaces() {
    const indexes = [...new Set(state.faces.map((f) => f.index & 0xffff))];
    const faceSelect = $("face-index");
    // Without a face chosen the converter picks it, as glyphorn-cli does: the file's first
    // family, the face the size, style, bold and italic ask for (a .fon's size among its sizes).
    faceSelect.replaceChildren(new Option(indexes.length > 1 ? "as the options pick" : "the file's only face", ""));
    for (const index of indexes) {
        const face = state.faces.find((f) => f.index === index) || state.faces.find((f) => (f.index & 0xffff) === index);
        faceSelect.appendChild(new Option(`${index}: ${face.family} ${face.style}`, String(index)));
    }
    faceSelect.disabled = indexes.length <= 1;
    fillStyles();
}

// Offers the styles --style can name: those of the face chosen, or of the file's first family.
function fillStyles() {
    const chosen = $("face-index").value;
    const family = state.faces.length ? state.faces[0].family : "";
    const candidates = state.faces.filter((f) =>
        chosen === "" ? f.family === family : (f.index & 0xffff) === Number(chosen));
    const styles = [...new Set(candidates.map((f) => f.style))];
    const select = $("style");
    select.replaceChildren(new Option("regular (or as bold and italic pick)", ""));
    for (const style of styles) select.appendChild(new Option(style, style));
    select.disabled = styles.length <= 1;
}

function chooseFile(file) {
    if (!file) return;
    state.file = file;
    state.result = null;
    state.convertOnFaces = true;
    state.pending = false;
    mark("reading");
    setStatus([{ text: "Reading " + file.name + "..." }], false);
    if (state.busy) {
        restartConverter(true); // the old file's work is of no use now
    } else {
        state.ready = false;
        // A thread still starting takes the file once it is ready.
        if (state.alive) state.worker.postMessage({ type: "font", file });
    }
}

function download(name) {
    const bytes = state.result.answer.files[name];
    const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    const a = document.createElement("a");
    a.href = url;
    a.download = name.replace(/^\.\//, "");
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
}

function connect() {
    $("font-file").addEventListener("change", (e) => chooseFile(e.target.files[0]));
    document.addEventListener("dragover", (e) => e.preventDefault());
    document.addEventListener("drop", (e) => {
        e.preventDefault();
        if (e.dataTransfer.files.length) chooseFile(e.dataTransfer.files[0]);
    });
    $("size").addEventListener("input", () => ($("pixel-size").value = ""));
    $("pixel-size").addEventListener("input", () => ($("size").value = ""));
    $("face-index").addEventListener("change", fillStyles);
    $("cell").addEventListener("change", () => ($("cell-width").disabled = $("cell").value !== "even"));
    $("format").addEventListener("change", () => ($("c-name").disabled = $("format").value !== "c"));
    $("smooth").addEventListener("change", () => ($("threshold").disabled = !$("smooth").checked));
    for (const id of ["face-index", "style", "size", "pixel-size", "bold", "italic", "underline", "strikeout",
        "hinting", "smooth", "threshold", "allow-missing-glyphs", "charset", "encoding", "cell", "cell-width", "codes",
        "format", "c-name"])
        $(id).addEventListener("change", changed);
    $("sample-text").addEventListener("input", () => {
        if (!state.result || state.busy) return;
        const r = state.result.request;
        state.worker.postMessage({ type: "sample", previewOutput: r.previewOutput, sample: $("sample-text").value, encoding: state.result.answer.face.codePage || "windows-1252" });
    });
    $("zoom").addEventListener("change", () => { layout("glyphs"); layout("sample"); });
    $("grid").addEventListener("change", () => { layout("glyphs"); layout("sample"); });
    $("cancel").addEventListener("click", () => {
        restartConverter(false);
        finished();
        setStatus([{ text: "Cancelled: " + (state.file ? state.file.name : "") + " was not converted." }], true);
        $("download").disabled = true;
        mark("cancelled");
    });
    $("download").addEventListener("click", () => download(state.result.request.outputs[0]));
    $("download-header").addEventListener("click", () => download(state.result.request.outputs[1]));
    $("copy-command").addEventListener("click", () => {
        $("command").select();
        if (navigator.clipboard) navigator.clipboard.writeText($("command").value).catch(() => document.execCommand("copy"));
        else document.execCommand("copy");
    });
}

connect();
startConverter();
