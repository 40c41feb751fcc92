/*
 * Resolves the application's home and the folders under it, and reads, lists, sizes, moves,
 * removes and atomically writes files beneath or outside it. The home is worked out on first use
 * and cached under a mutex, and the folder getters build on it through join and makeFolders.
 * writeAtomically goes through a temporary file and a rename; its flushes happen at once, except
 * for new files written between beginStartupWrites and finishStartupWrites, which are recorded in
 * a shared set and flushed together at the end. Failures come from errno or error_code and are
 * turned into plain return values.
 */
#include "kit/base/Files.h"
#include "kit/base/StartupWrites.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kit::files {

namespace {

// Guards currentHome, and also the static path in testHome, which is reached only through home().
std::mutex homeMutex;
std::string currentHome;
// Atomic so that homeGeneration can read it without taking homeMutex.
std::atomic<uint64_t> generation{0};

// Test runs (KIV_TEST=1) without KIV_HOME get a private home per process, removed at exit, so that
// suites running side by side never share or touch a real home.
std::string testHome()
{
    static std::string path;
    if (!path.empty())
        return path;
    char pattern[] = "/tmp/kiv-test-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        return "/tmp/kiv-test";
    path = pattern;
    // Registered after the static path was constructed, so at exit the handler runs before that
    // string is destroyed.
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(path, ec);
    });
    return path;
}

// A variable set to an empty string counts as unset, and KIV_TEST=0 counts as no test run.
// KIV_HOME comes first, so it wins even in a test run.
std::string defaultHome()
{
    if (const char* env = std::getenv("KIV_HOME"); env && *env)
        return env;
    if (const char* test = std::getenv("KIV_TEST"); test && *test && std::string_view(test) != "0")
        return testHome();
    if (const char* user = std::getenv("HOME"); user && *user)
        return join(join(user, ".local/share"), "kiv");
    return "/tmp/kiv";
}

// home() has released its mutex before the folders are made, so slow disk work does not hold up
// other callers.
std::string folderUnderHome(std::string_view relative)
{
    std::string path = join(home(), relative);
    makeFolders(path);
    return path;
}

fs::path toPath(const std::string& path)
{
    return fs::path(path);
}

} // namespace

// An empty currentHome means "not resolved yet", so the environment is read once and later changes
// to it have no effect. setHome with an empty path brings the default back on the next call.
std::string home()
{
    std::lock_guard lock(homeMutex);
    if (currentHome.empty())
        currentHome = defaultHome();
    return currentHome;
}

void setHome(std::string_view path)
{
    std::lock_guard lock(homeMutex);
    currentHome = path;
    // Trailing separators go, but a lone "/" stays: "/data/kiv//" becomes "/data/kiv".
    while (currentHome.size() > 1 && currentHome.back() == '/')
        currentHome.pop_back();
    ++generation;
}

// Moves only with setHome; the first lazy resolution in home() does not count as a change.
uint64_t homeGeneration()
{
    return generation.load();
}

std::string documentsFolder()
{
    return folderUnderHome("Documents");
}
std::string libraryFolder()
{
    return folderUnderHome("Library");
}
std::string cachesFolder()
{
    return folderUnderHome("Library/Caches");
}
std::string preferencesFolder()
{
    return folderUnderHome("Library/Preferences");
}
std::string temporaryFolder()
{
    return folderUnderHome("tmp");
}

// The /proc/self/exe link gives the running program's own path whatever the working directory. If
// it cannot be read, only builtPath remains, and the list is empty when that is null too. Nothing
// is checked for existence here.
std::vector<std::string> moduleCandidates(const std::string& name, const char* builtPath)
{
    std::vector<std::string> paths;
    std::error_code error;
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        paths.push_back((program.parent_path() / name).string());
    if (builtPath)
        paths.emplace_back(builtPath);
    return paths;
}

// An empty base gives the name back untouched, leading slash included. Otherwise "a/" and "/b"
// give "a/b", and an empty name gives "a/".
std::string join(std::string_view base, std::string_view name)
{
    if (base.empty())
        return std::string(name);
    std::string out(base);
    while (!name.empty() && name.front() == '/')
        name.remove_prefix(1);
    if (out.back() != '/')
        out += '/';
    out += name;
    return out;
}

// Looks at the item itself without following a link, so a dangling link exists.
bool exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(toPath(path), ec)) && !ec;
}

// Follows links, unlike exists: a link to a folder is a folder here.
bool isDirectory(const std::string& path)
{
    std::error_code ec;
    return fs::is_directory(toPath(path), ec);
}

bool makeFolders(const std::string& path, unsigned mode)
{
    if (path.empty())
        return false;
    if (isDirectory(path))
        return true;
    // Each missing folder from the top down, with the mode from its creation.
    size_t at = 0;
    while (at != std::string::npos) {
        // The search starts after the previous separator, which also skips the root slash: "/a/b"
        // tries "/a", then, with no separator left, the whole "/a/b", and the loop ends.
        at = path.find('/', at + 1);
        std::string part = path.substr(0, at);
        if (part.empty() || isDirectory(part))
            continue;
        // EEXIST is accepted because another thread or process may create the folder between the
        // check and mkdir. If the existing item is not a folder, the final isDirectory answers
        // false.
        if (::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST)
            return false;
    }
    return isDirectory(path);
}

// lstat measures a link itself, not what it points to.
int64_t fileSize(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return 0;
    return static_cast<int64_t>(info.st_size);
}

uint64_t folderSize(const std::string& path)
{
    std::error_code ec;
    if (!fs::is_directory(toPath(path), ec))
        return 0;
    uint64_t total = 0;
    fs::recursive_directory_iterator it(toPath(path), fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Errors of a single entry are kept apart from ec, so one unreadable file is left out
        // without ending the walk.
        std::error_code entryError;
        if (it->is_regular_file(entryError)) {
            auto size = it->file_size(entryError);
            if (!entryError)
                total += size;
        }
    }
    return total;
}

// A double near 1.7e9 seconds resolves about a quarter of a microsecond, so the nanoseconds come
// back rounded.
std::optional<double> modificationDate(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return std::nullopt;
    return static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
}

bool setModificationDate(const std::string& path, double secondsSince1970)
{
    struct timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time as it is.
    times[0].tv_nsec = UTIME_OMIT;
    // The cast truncates toward zero, but tv_nsec must not be negative, so negative times are
    // rounded down: -1.25 gives -1, then -2 with 750000000 nanoseconds.
    double whole = static_cast<double>(static_cast<int64_t>(secondsSince1970));
    if (whole > secondsSince1970)
        whole -= 1;
    times[1].tv_sec = static_cast<time_t>(whole);
    times[1].tv_nsec = static_cast<long>((secondsSince1970 - whole) * 1e9);
    return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

std::vector<std::string> enumerate(const std::string& folder, Recursion recursion)
{
    std::vector<std::string> paths;
    std::error_code ec;
    const fs::path root = toPath(folder);
    if (!fs::is_directory(root, ec))
        return paths;
    auto relative = [&](const fs::path& p) { return p.lexically_relative(root).string(); };
    if (recursion == Recursion::shallow) {
        fs::directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec))
            paths.push_back(relative(it->path()));
    } else {
        fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            paths.push_back(relative(it->path()));
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A missing item counts as success. The answer comes from looking again afterwards, so an item
// that something else removed meanwhile is also a success.
bool remove(const std::string& path, std::string* error)
{
    if (!exists(path))
        return true;
    std::error_code ec;
    fs::remove_all(toPath(path), ec);
    if (ec && error)
        *error = ec.message();
    return !exists(path);
}

std::optional<std::string> read(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    // Only a hint: the loop reads to the end of the file, so one that grows or reports size 0 is
    // still read whole.
    out.reserve(static_cast<size_t>(info.st_size));
    char buffer[64 * 1024];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

namespace {

// write may take only part of the bytes, so the rest is offered again until none is left; an
// interrupted call is repeated. Empty input succeeds without a write.
bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

} // namespace

namespace {

constexpr char kTemporaryLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Creates "<folder>/.<name>.XXXXXX" with the mode from the start (mkstemp would make it 0600 and
// leave any other mode to a change afterwards).
int createTemporary(const std::string& folder, const std::string& name, unsigned mode, std::string& path)
{
    // Keeps names apart when threads of one process read the same clock value; the process id does
    // so between processes.
    static std::atomic<uint64_t> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        uint64_t seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                        (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull) ^ (static_cast<uint64_t>(::getpid()) << 40);
        std::string suffix;
        for (int i = 0; i < 6; ++i) {
            // Takes the seed's lowest base-62 digit, then divides; the minus one leaves out the
            // terminating null. A seed of 63 would give "BBAAAA".
            suffix += kTemporaryLetters[seed % (sizeof kTemporaryLetters - 1)];
            seed /= (sizeof kTemporaryLetters - 1);
        }
        path = folder + "/." + name + "." + suffix;
        // O_EXCL makes an existing name fail rather than be opened, and only that failure leads to
        // another attempt.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

namespace {

// The start-up span of beginStartupWrites: new files written in it, and their folders, whose
// flushes wait for finishStartupWrites.
struct FilesStartupWrites {
    // Guards the three fields below; flushes run outside it.
    std::mutex mutex;
    bool open = false;
    std::set<std::string> files;
    std::set<std::string> folders;
};

FilesStartupWrites& filesStartupWrites()
{
    static FilesStartupWrites writes;
    return writes;
}

void filesFlushPath(const std::string& path, int flags)
{
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Whether a write of `path` may leave its flushes to finishStartupWrites: the span is open and the
// file is new (or new in this span).
bool filesMayDeferFlush(const std::string& path)
{
    // Replacing an older file must not wait: after a power loss an unflushed rename could cost the
    // old contents as well as the new. A file already recorded in this span has no older durable
    // contents to protect.
    auto& writes = filesStartupWrites();
    std::lock_guard lock(writes.mutex);
    if (!writes.open)
        return false;
    if (writes.files.contains(path))
        return true;
    struct stat info {};
    return ::lstat(path.c_str(), &info) != 0 && errno == ENOENT;
}

} // namespace

void beginStartupWrites()
{
    auto& writes = filesStartupWrites();
    std::lock_guard lock(writes.mutex);
    writes.open = true;
}

// The sets are swapped out under the lock and flushed after it, so writers are not held up by the
// disk. Files go before folders, so contents are on disk before the names that lead to them.
// Answers how many paths were recorded; a second call without a new span answers 0.
size_t finishStartupWrites()
{
    std::set<std::string> files, folders;
    {
        auto& writes = filesStartupWrites();
        std::lock_guard lock(writes.mutex);
        writes.open = false;
        files.swap(writes.files);
        folders.swap(writes.folders);
    }
    for (const auto& file : files)
        filesFlushPath(file, O_RDONLY);
    for (const auto& folder : folders)
        filesFlushPath(folder, O_RDONLY | O_DIRECTORY);
    return files.size();
}

bool writeAtomically(const std::string& path, std::string_view bytes, unsigned mode)
{
    fs::path target = toPath(path);
    fs::path folder = target.parent_path();
    if (!folder.empty() && !makeFolders(folder.string()))
        return false;
    std::string folderText = (folder.empty() ? fs::path(".") : folder).string();
    // Must be asked before the rename, after which the file exists and would no longer look new.
    const bool deferFlush = filesMayDeferFlush(path);
    std::string temp;
    int fd = createTemporary(folderText, target.filename().string(), mode, temp);
    if (fd < 0)
        return false;
    // The contents are flushed before the rename; otherwise the new name could survive a crash
    // while its contents did not.
    bool ok = writeAll(fd, bytes) && (deferFlush || ::fsync(fd) == 0);
    // close stands first so that it runs even when the write failed.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    if (deferFlush) {
        auto& writes = filesStartupWrites();
        std::lock_guard lock(writes.mutex);
        // Checked again under the lock, since finishStartupWrites may have taken the sets during
        // the write, and a path added now would never be flushed.
        if (writes.open) {
            writes.files.insert(path);
            writes.folders.insert(folderText);
            return true;
        }
        // The span ended meanwhile: flushed now, as any other write.
        filesFlushPath(path, O_RDONLY);
    }
    // Make the rename itself durable.
    filesFlushPath(folderText, O_RDONLY | O_DIRECTORY);
    return true;
}

bool isAtomicWriteTemporaryName(std::string_view name)
{
    // ".<name>.XXXXXX" with a non-empty name.
    if (name.size() < 9 || name.front() != '.' || name[name.size() - 7] != '.')
        return false;
    std::string_view suffix = name.substr(name.size() - 6);
    return std::all_of(suffix.begin(), suffix.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

size_t removeStaleTemporaryFiles(const std::string& folder)
{
    size_t removed = 0;
    std::error_code ec;
    if (!fs::is_directory(toPath(folder), ec))
        return 0;
    fs::recursive_directory_iterator it(toPath(folder), fs::directory_options::skip_permission_denied, ec);
    // Collected first and removed after the walk, so the folders do not change under the iterator.
    std::vector<fs::path> stale;
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code entryError;
        if (it->is_regular_file(entryError) && isAtomicWriteTemporaryName(it->path().filename().string()))
            stale.push_back(it->path());
    }
    for (const auto& path : stale) {
        if (::unlink(path.c_str()) == 0)
            ++removed;
    }
    return removed;
}

size_t prepareHome()
{
    std::string root = home();
    if (!makeFolders(root))
        return 0;
    struct stat info {};
    // makeFolders leaves an existing folder's mode alone, so it is tightened here: 0755 has group
    // and other bits set and becomes 0700.
    if (::stat(root.c_str(), &info) == 0 && (info.st_mode & 077) != 0)
        ::chmod(root.c_str(), info.st_mode & 0700);
    return removeStaleTemporaryFiles(root);
}

bool move(const std::string& from, const std::string& to)
{
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    // Only a rename across file systems falls back to copying; the source is removed once the
    // whole copy has succeeded, so a failed copy leaves it in place.
    if (errno != EXDEV)
        return false;
    std::error_code ec;
    fs::copy(toPath(from), toPath(to),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks, ec);
    if (ec)
        return false;
    return remove(from);
}

} // namespace kit::files
