#pragma once

// Fontconfig's configuration and the system faces, loaded ahead of the first text. The first text
// laid out otherwise pays for reading fontconfig's configuration and caches and for opening the
// faces; a program calls this once early in its start-up so that this cost falls at a known moment
// (and shows apart in a start-up trace). Loads on the calling thread, for its measuring context;
// the faces' metrics stay cached for every thread.
namespace kit {

void preloadSystemFaces();

// Reads fontconfig's configuration and caches once for the process (every later call returns at
// once; a call while another thread reads them waits for it). Pango reads them on a thread of its
// own when a thread makes its first font map and makes every font look-up wait for it: a program
// that calls this first, beside its other start-up work, does not wait for it later (and two
// threads do not both read the configuration, as a font map made meanwhile would). The compact CJK
// faces are added to it on the way (kit/graphics/CompactFaces.h).
void loadFontConfiguration();

} // namespace kit
