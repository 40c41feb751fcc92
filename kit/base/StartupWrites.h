#pragma once

#include <cstddef>

// Part of kit/base/Files (Files.cpp), declared apart: only a program's start-up calls it.
namespace kit::files {

// A program's start: between beginStartupWrites() and finishStartupWrites(), writeAtomically() of a
// file that does not exist yet (or that was itself first written in this span) writes and renames
// as usual, so every reader sees the contents at once, but leaves the two flushes to disk (the
// file's and its folder's) to finishStartupWrites(), which makes all of them durable together,
// each folder once. Files that already existed are replaced with their flushes as always, so an
// earlier version is never put at risk. A program calls finish right after its first frame and
// before it exits; a stop in between can leave such a new file missing or cut short, which every
// reader takes for a missing file. Calls nest in no way: a second begin while a span is open does
// nothing; finish ends it and answers the count of files it flushed.
void beginStartupWrites();
size_t finishStartupWrites();

} // namespace kit::files
