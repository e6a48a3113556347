// The keys of a US keyboard as the DevTools protocol names them: for a key's name or the character
// it types, its key, code, Windows key code and the text it types (none for keys that type none).
"use strict";

const keys = new Map();

function add(names, key, code, keyCode, text) {
    for (const name of names) keys.set(name, { key, code, keyCode, text });
}

// Keys that type nothing, or a control character.
add(["Backspace"], "Backspace", "Backspace", 8);
add(["Tab"], "Tab", "Tab", 9);
add(["Enter", "\r", "\n"], "Enter", "Enter", 13, "\r");
add(["Escape"], "Escape", "Escape", 27);
add(["PageUp"], "PageUp", "PageUp", 33);
add(["PageDown"], "PageDown", "PageDown", 34);
add(["End"], "End", "End", 35);
add(["Home"], "Home", "Home", 36);
add(["ArrowLeft"], "ArrowLeft", "ArrowLeft", 37);
add(["ArrowUp"], "ArrowUp", "ArrowUp", 38);
add(["ArrowRight"], "ArrowRight", "ArrowRight", 39);
add(["ArrowDown"], "ArrowDown", "ArrowDown", 40);
add(["Delete"], "Delete", "Delete", 46);
add(["Space", " "], " ", "Space", 32, " ");

// The keys that type a character, each with its character and the one it types with Shift.
for (let i = 0; i < 26; ++i) {
    const lower = String.fromCharCode(97 + i);
    const upper = lower.toUpperCase();
    add([lower], lower, "Key" + upper, 65 + i, lower);
    add([upper], upper, "Key" + upper, 65 + i, upper);
}
const digitsShifted = ")!@#$%^&*(";
for (let digit = 0; digit < 10; ++digit) {
    add([String(digit)], String(digit), "Digit" + digit, 48 + digit, String(digit));
    add([digitsShifted[digit]], digitsShifted[digit], "Digit" + digit, 48 + digit, digitsShifted[digit]);
}
for (const [code, keyCode, plain, shifted] of [
    ["Backquote", 192, "`", "~"], ["Minus", 189, "-", "_"], ["Equal", 187, "=", "+"],
    ["BracketLeft", 219, "[", "{"], ["BracketRight", 221, "]", "}"], ["Backslash", 220, "\\", "|"],
    ["Semicolon", 186, ";", ":"], ["Quote", 222, "'", '"'], ["Comma", 188, ",", "<"],
    ["Period", 190, ".", ">"], ["Slash", 191, "/", "?"],
]) {
    add([plain], plain, code, keyCode, plain);
    add([shifted], shifted, code, keyCode, shifted);
}

// The key named name (a key's name such as "Tab", or the character it types), or undefined.
function keyDefinition(name) {
    return keys.get(name);
}

module.exports = { keyDefinition };
