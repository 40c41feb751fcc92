#pragma once

#include <cstddef>

// Laid-out texts, kept for reuse. Measuring and drawing an attributed text lays it out with Pango
// (shaping, line breaking, truncation), which costs far more than anything else a label does; the
// same text in the same attributes under the same width, height and line limits always lays out
// the same, so each thread keeps the layouts it made, least recently used first out, and measuring
// or drawing such a text again reuses them. Layouts for drawing are kept apart from those for
// measuring and by the drawing's scale and surface kind (the faces are loaded for them).
//
// The cache changes cost only: sizes and pixels are those of a fresh layout.
namespace kit::text_layout_cache {

// On by default. Off: every measure and draw lays out afresh and nothing is kept (tests compare
// both ways). Process-wide.
void setEnabled(bool enabled);
bool isEnabled();

// The calling thread's cache: forgets every layout, how many it holds, and the most it holds (at
// least 1).
void clear();
// Forgets the layouts of every thread (a memory warning): the calling thread's now, each thread of
// the background pool's when it is next idle (kit::dispatch::sweepPoolThreads), each other thread's
// when it next measures or draws a text (or asks its count). Every thread lets go of its own
// layouts: a layout holds faces of its thread's Pango font map, which no other thread may touch.
// Any thread.
void clearEveryThread();
size_t count();
// The layouts kept by every thread together (tests).
size_t countEveryThread();
void setCountLimit(size_t limit);

// The calling thread's layouts made and layouts reused since the thread started (tests, benches).
size_t layoutsMade();
size_t layoutsReused();

} // namespace kit::text_layout_cache
