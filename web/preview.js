// The page's pictures: the glyphs and the sample line as 0 and 1 bytes drawn into a canvas, shown
// at the zoom chosen with a pixel grid laid over them.
"use strict";

// Draws a picture of 0 (paper) and 1 (ink) bytes; alternate cells get a tinted paper so that
// each glyph's cell can be seen.
function drawPicture(id, picture, cellWidth, cellHeight) {
    const canvas = document.getElementById(id);
    canvas.width = picture.width;
    canvas.height = picture.height;
    canvas.dataset.cellWidth = cellWidth;
    canvas.dataset.cellHeight = cellHeight;
    if (picture.width === 0 || picture.height === 0) return layout(id);
    const context = canvas.getContext("2d");
    const image = context.createImageData(picture.width, picture.height);
    const rgba = new Uint32Array(image.data.buffer);
    const ink = 0xff000000, paper = 0xffffffff, tinted = 0xfff4ecea; // ABGR
    const across = Math.max(1, Math.floor(picture.width / cellWidth));
    for (let y = 0; y < picture.height; ++y) {
        const row = Math.floor(y / cellHeight) * across;
        for (let x = 0; x < picture.width; ++x) {
            const i = y * picture.width + x;
            const cell = row + Math.floor(x / cellWidth);
            rgba[i] = picture.pixels[i] ? ink : (cell + Math.floor(y / cellHeight)) % 2 ? tinted : paper;
        }
    }
    context.putImageData(image, 0, 0);
    layout(id);
}

function clearPicture(id) {
    drawPicture(id, { width: 0, height: 0, pixels: new Uint8Array(0) }, 1, 1);
}

// Sizes a picture for the zoom and lays the pixel grid over it from 4x on, the cells' edges
// stronger.
function layout(id) {
    const canvas = document.getElementById(id);
    const zoom = Number(document.getElementById("zoom").value);
    const grid = canvas.nextElementSibling;
    const width = canvas.width * zoom, height = canvas.height * zoom;
    canvas.style.width = width + "px";
    canvas.style.height = height + "px";
    grid.style.width = width + "px";
    grid.style.height = height + "px";
    const show = document.getElementById("grid").checked && zoom >= 4 && width > 0;
    grid.hidden = !show;
    if (!show) return;
    const cw = Number(canvas.dataset.cellWidth) * zoom, ch = Number(canvas.dataset.cellHeight) * zoom;
    grid.style.backgroundImage = [
        "linear-gradient(to right, rgba(180,40,40,.8) 1px, transparent 1px)",
        "linear-gradient(to bottom, rgba(180,40,40,.8) 1px, transparent 1px)",
        "linear-gradient(to right, rgba(120,120,160,.45) 1px, transparent 1px)",
        "linear-gradient(to bottom, rgba(120,120,160,.45) 1px, transparent 1px)",
    ].join(",");
    grid.style.backgroundSize = `${cw}px ${ch}px, ${cw}px ${ch}px, ${zoom}px ${zoom}px, ${zoom}px ${zoom}px`;
}

