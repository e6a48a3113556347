// Keeping apart, at small sizes, the parts of a glyph its outline draws apart (internal to the
// drawing services).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <vector>

// Returns true when the contours of a hinted outline may draw parts one above the other with
// less than a row of pixels between them, or a part less than a pixel high, which may draw
// nothing: a quick test, before the parts are taken from the outline as designed.
bool MayNeedParting(const FT_Outline &hinted);

// Returns the contours of each part of an unhinted outline, bottom first: the contours whose rows
// overlap or touch are one part (a letter with its counters, the two dots of a dieresis); the
// parts lie one above the other with paper between them (an accent over its letter).
std::vector<std::vector<int>> OutlineParts(const FT_Outline &unhinted);

// Moves the parts of the slot's hinted outline (parts, from OutlineParts of the same glyph
// unhinted) that stand above or below its largest part (an accent over its letter, a cedilla or dot
// under it, the dot of an i), by as few whole pixels away from it as it takes to keep at least one
// row or column of paper between their pixels when the slot is rendered in mode (ink at coverage of
// at least threshold, any coverage for 0, in the grey mode). A part that three pixels do not
// free stays where it was. In the two-level mode a glyph with a part that draws no pixel on its own
// (a dot too small to cover a pixel's centre) is drawn with dropout control for stubs, which gives
// the part pixels.
void KeepPartsApart(FT_GlyphSlot slot, const std::vector<std::vector<int>> &parts,
                    FT_Render_Mode mode, int threshold);

// Moves the parts of the slot's hinted outline (parts as for KeepPartsApart) other than its largest
// part pixels whole pixels further off it: those above it up, those below it down.
void MovePartsOff(FT_GlyphSlot slot, const std::vector<std::vector<int>> &parts, int pixels);
