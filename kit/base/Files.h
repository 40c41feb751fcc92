#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The application's folders and small file helpers. Paths are UTF-8 text. No helper throws: a
// failure is an answer (false, 0, nullopt, empty).
namespace kit::files {

// --- App folders --------------------------------------------------------------------------------
// The home is $KIV_HOME, else ~/.local/share/kiv; a test run (KIV_TEST=1) without KIV_HOME gets a
// fresh folder under /tmp of its own, removed when the process ends. It holds Documents/, Library/Caches/,
// Library/Preferences/ and tmp/; each getter creates its folder when missing. Thread-safe.
// What the app keeps is the member's own: folders are made 0700 and files 0600 when created.

std::string home();
// Moves the home (the program's --home option, tests). Creates nothing until a folder is asked for.
void setHome(std::string_view path);
// Counts the changes of the home, so that holders of paths under it know to look again.
uint64_t homeGeneration();

std::string documentsFolder();
std::string libraryFolder();
std::string cachesFolder();
std::string preferencesFolder();
std::string temporaryFolder();

// Start-up care of the home: creates it (0700), takes group and other access away from an existing
// one (a home of an earlier version was 0755), and removes the temporary files that atomic writes
// left behind when the program was killed (removeStaleTemporaryFiles). Answers the count removed.
size_t prepareHome();

// `base` + "/" + `name`, without doubling a separator.
std::string join(std::string_view base, std::string_view name);

// Where a module the program opens with dlopen may be: the file `name` beside the running program,
// then `builtPath` (the build's own place for it; none when null).
std::vector<std::string> moduleCandidates(const std::string& name, const char* builtPath);

// --- File helpers -------------------------------------------------------------------------------

bool exists(const std::string& path);
bool isDirectory(const std::string& path);
// Creates the folder with any missing parents, each with `mode` (0700: the owner's only); folders
// that exist keep theirs. True when the folder exists afterwards.
bool makeFolders(const std::string& path, unsigned mode = 0700);
// Size in bytes of the item at the path (a folder gives its own size attribute); 0 when missing.
int64_t fileSize(const std::string& path);
// Sum of the sizes of the regular files anywhere below the folder; 0 when missing.
uint64_t folderSize(const std::string& path);
// Last modification, seconds since 1970.
std::optional<double> modificationDate(const std::string& path);
bool setModificationDate(const std::string& path, double secondsSince1970);

enum class Recursion { shallow, deep };
// Paths below `folder`, relative to it ("a", "a/b.txt"), sorted. Does not follow links to folders.
std::vector<std::string> enumerate(const std::string& folder, Recursion recursion = Recursion::shallow);

// Removes the item, a folder with everything in it. True when nothing is there afterwards; writes
// the reason of a failure to `error` when given.
bool remove(const std::string& path, std::string* error = nullptr);
std::optional<std::string> read(const std::string& path);
// Replaces the file's contents as one step: a temporary file in the same folder is written, flushed
// to disk and renamed over the target, so readers see the old or the new contents, never a part.
// The file has `mode` from its creation (0600: the owner's only); missing parent folders are made
// 0700. The temporary file is named "." + the file's name + "." + six letters or digits.
bool writeAtomically(const std::string& path, std::string_view bytes, unsigned mode = 0600);
// Removes, anywhere below the folder, the temporary files of writeAtomically that a killed process
// left behind. Only call it while no atomic write into the folder can be running. Answers the count.
size_t removeStaleTemporaryFiles(const std::string& folder);
// Whether a file name has the form of writeAtomically's temporary files.
bool isAtomicWriteTemporaryName(std::string_view name);
// Renames, or copies and removes across file systems. Replaces an existing file at `to`.
bool move(const std::string& from, const std::string& to);

} // namespace kit::files
