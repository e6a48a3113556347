// The page's converter thread: it holds the WebAssembly converter, reads the chosen font file
// where it lies (nothing is copied or sent anywhere) and runs glyphorn-cli's own commands on it.
// page.js starts it from this function's text, so that a page opened from disk can start it too.
function glyphornWorker() {
    "use strict";
    const WORK = "/work"; // the working folder: the font's name and the outputs
    const FONT = "/font"; // where the chosen file is mounted, read in place
    let module = null;
    let out = [];
    let err = [];
    let fontName = null;

    const ready = GlyphornWeb({
        print: (line) => out.push(line),
        printErr: (line) => err.push(line),
        onGlyphs: (count) => postMessage({ type: "progress", glyphs: count }),
    }).then((m) => {
        module = m;
        m.FS.mkdir(WORK);
        m.FS.mkdir(FONT);
        m.FS.chdir(WORK);
    });

    // Runs glyphorn-cli with args; returns its exit code and what it printed.
    function run(args) {
        out = [];
        err = [];
        let code;
        try {
            code = module.callMain(args);
        } catch (e) {
            // A command that ends the program throws its exit status; anything else is a fault.
            const exited = typeof e === "object" && e !== null && "status" in e;
            code = exited ? e.status : 1;
            if (!exited) err.push(String(e));
        }
        return { code: code, out: out.join("\n"), err: err.join("\n") };
    }

    // Returns a copy of text in the converter's memory, for _free.
    function newString(text) {
        const size = module.lengthBytesUTF8(text) + 1;
        const pointer = module._malloc(size);
        module.stringToUTF8(text, pointer, size);
        return pointer;
    }

    // Calls the exported function name with the strings of args as argc and argv.
    function withArgv(name, args) {
        const pointers = args.map(newString);
        const argv = module._malloc(4 * pointers.length);
        pointers.forEach((p, i) => module.HEAP32.set([p], argv / 4 + i));
        try {
            return JSON.parse(module.UTF8ToString(module["_" + name](args.length, argv)));
        } finally {
            pointers.forEach((p) => module._free(p));
            module._free(argv);
        }
    }

    function call(name, ...strings) {
        const pointers = strings.map((s) => (typeof s === "string" ? newString(s) : s));
        try {
            return JSON.parse(module.UTF8ToString(module["_" + name](...pointers)));
        } finally {
            strings.forEach((s, i) => typeof s === "string" && module._free(pointers[i]));
        }
    }

    // Returns a copy of the picture call() left in the pixel buffer.
    function picture(meta) {
        if (meta.error) return meta;
        const start = module._glyphorn_pixels();
        meta.pixels = module.HEAPU8.slice(start, start + meta.width * meta.height);
        return meta;
    }

    function removeOutputs() {
        for (const name of module.FS.readdir(WORK))
            if (name !== "." && name !== ".." && name !== fontName) module.FS.unlink(WORK + "/" + name);
    }

    // Mounts file, read where it lies, and names it in the working folder by its own name, so
    // the command line and every message name it as the user knows it.
    function useFont(file) {
        if (fontName !== null) {
            module.FS.unlink(WORK + "/" + fontName);
            module.FS.unmount(FONT);
        }
        fontName = file.name;
        module.FS.mount(module.WORKERFS, { files: [file] }, FONT);
        module.FS.symlink(FONT + "/" + file.name, WORK + "/" + fontName);
        removeOutputs();
        const faces = call("glyphorn_faces", fontName);
        return { type: "faces", faces: faces.error ? [] : faces, error: faces.error || null };
    }

    function readOutput(name) {
        return module.FS.readFile(WORK + "/" + name);
    }

    // Runs one conversion: the face it draws, the files (request.args, and request.previewArgs
    // for the .gdf the preview shows when the download is C source), GD's verdict, the glyphs
    // and the sample line.
    function convert(request) {
        removeOutputs();
        const face = withArgv("glyphorn_describe", ["glyphorn-cli", ...request.previewArgs]);
        if (face.error) return { type: "failed", id: request.id, message: face.error };
        module._glyphorn_count_glyphs();
        const started = performance.now();
        let result = run(request.previewArgs);
        if (result.code === 0 && request.cSource) result = run(request.args);
        if (result.code !== 0)
            return { type: "failed", id: request.id, message: result.err.split("\n")[0] };
        const files = {};
        for (const name of request.outputs) files[name] = readOutput(name);
        const gdf = request.previewOutput;
        const info = run(["info", gdf]);
        const sheet = picture(call("glyphorn_sheet", gdf, request.columns));
        // A symbol font's bytes are its own codes: its text is typed in glyphorn-cli sample's
        // default page.
        const sample = picture(call("glyphorn_sample", gdf, request.sample, face.codePage || "windows-1252"));
        return {
            type: "converted",
            id: request.id,
            face: face,
            report: result.out,
            info: info.out,
            gdfSize: module.FS.stat(WORK + "/" + gdf).size,
            files: files,
            sheet: sheet,
            sample: sample,
            milliseconds: performance.now() - started,
        };
    }

    function sampleOnly(request) {
        const sample = picture(call("glyphorn_sample", request.previewOutput, request.sample, request.encoding));
        return { type: "sample", id: request.id, sample: sample };
    }

    onmessage = (event) => {
        ready.then(() => {
            const request = event.data;
            let answer;
            try {
                if (request.type === "font") answer = useFont(request.file);
                else if (request.type === "convert") answer = convert(request);
                else if (request.type === "sample") answer = sampleOnly(request);
                else if (request.type === "encodings") answer = { type: "encodings", list: run(["encodings"]).out.split("\n").filter(Boolean) };
            } catch (e) {
                answer = { type: "failed", id: request.id, message: String(e && e.message ? e.message : e) };
            }
            const transfer = [];
            if (answer.sheet && answer.sheet.pixels) transfer.push(answer.sheet.pixels.buffer);
            if (answer.sample && answer.sample.pixels) transfer.push(answer.sample.pixels.buffer);
            postMessage(answer, transfer);
        });
    };
    ready.then(() => postMessage({ type: "ready" }));
}
