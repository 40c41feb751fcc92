#pragma once

// Fontconfig's configuration and the system faces, loaded ahead of the first text. The first text
// laid out otherwise pays for reading fontconfig's configuration and caches and for opening the
// faces; a program calls this once early in its start-up so that this cost falls at a known moment
// (and shows apart in a start-up trace). Loads on the calling thread, for its measuring context;
// the faces' metrics stay cached for every thread.
namespace kit {

void preloadSystemFaces();

} // namespace kit
