/*
 * Runs kit::files on a real folder tree below `home`, which comes from the TempHome fixture. The
 * tests write through writeAtomically and then look at the result through the other calls, or
 * through stat where permission bits matter. Two calls belong to the start of the app: prepareHome
 * closes the home to others and clears left-over temporary files, and a startup span puts off the
 * flushes of new files until finishStartupWrites. A span must be begun before the writes it is to
 * collect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

#include "TempHome.h"
#include "kit/base/Files.h"
#include "kit/base/StartupWrites.h"

namespace {

namespace files = kit::files;
using FilesTest = TempHome;

TEST_F(FilesTest, AppFoldersAreMadeUnderTheHome)
{
    EXPECT_EQ(files::home(), home);
    EXPECT_EQ(files::documentsFolder(), home + "/Documents");
    EXPECT_EQ(files::cachesFolder(), home + "/Library/Caches");
    EXPECT_EQ(files::temporaryFolder(), home + "/tmp");
    EXPECT_TRUE(files::isDirectory(home + "/Documents"));
    EXPECT_TRUE(files::isDirectory(home + "/Library/Caches"));
    EXPECT_TRUE(files::isDirectory(home + "/tmp"));
    // The slashes on both sides of the joint become one.
    EXPECT_EQ(files::join("a/", "/b"), "a/b");
}

TEST_F(FilesTest, MissingHomeIsCreatedOnDemand)
{
    // Several levels are missing here, and the trailing slash is dropped from the home that is
    // reported back.
    files::setHome(home + "/not/yet/there/");
    EXPECT_EQ(files::home(), home + "/not/yet/there");
    EXPECT_TRUE(files::isDirectory(files::documentsFolder()));
}

TEST_F(FilesTest, AtomicWriteReadSizesAndRemove)
{
    const std::string folder = files::join(files::documentsFolder(), "cache/warp");
    const std::string a = folder + "/a.bin";
    // No folder is made beforehand: the write creates the missing parents, here "cache/warp" and
    // below it "sub".
    ASSERT_TRUE(files::writeAtomically(a, std::string(524288, 'a')));
    ASSERT_TRUE(files::writeAtomically(folder + "/sub/b.bin", std::string(524288, 'b')));
    EXPECT_EQ(files::fileSize(a), 524288);
    EXPECT_EQ(files::fileSize(folder + "/missing"), 0);
    // The sum reaches into subfolders: 2 × 524288 = 1048576, with nothing added for the folders
    // themselves.
    EXPECT_EQ(files::folderSize(folder), 1048576u);
    EXPECT_EQ(files::folderSize(folder + "/missing"), 0u);
    // Names are relative to the folder asked about. The vectors are compared element by element,
    // so the order of the listing counts too.
    EXPECT_EQ(files::enumerate(folder), (std::vector<std::string>{"a.bin", "sub"}));
    EXPECT_EQ(files::enumerate(folder, files::Recursion::deep),
              (std::vector<std::string>{"a.bin", "sub", "sub/b.bin"}));
    EXPECT_EQ(files::enumerate(folder), (std::vector<std::string>{"a.bin", "sub"})) << "no temporary file is left";

    ASSERT_TRUE(files::writeAtomically(a, "new"));
    EXPECT_EQ(files::read(a), "new");
    struct stat info {};
    ASSERT_EQ(::stat(a.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(files::read(folder + "/missing"));
    // A folder cannot be read as a file, and gives no value just as a missing path does.
    EXPECT_FALSE(files::read(folder));

    // The folder still holds a file and a subfolder, so the removal has to take its contents
    // along.
    EXPECT_TRUE(files::remove(folder));
    EXPECT_FALSE(files::exists(folder));
    EXPECT_TRUE(files::remove(folder)) << "nothing there counts as removed";
}

// A start's new files are readable at once and flushed together at the end of the span; files that
// existed before are replaced with their flushes as always, and after the span nothing waits.
TEST_F(FilesTest, StartupWritesOfNewFilesAreFlushedTogetherAtTheEnd)
{
    const std::string folder = files::join(files::documentsFolder(), "start");
    const std::string earlier = folder + "/earlier.json";
    // Written before the span begins, so that this file counts as existing when it is replaced
    // inside the span.
    ASSERT_TRUE(files::writeAtomically(earlier, "1"));

    files::beginStartupWrites();
    ASSERT_TRUE(files::writeAtomically(folder + "/new.json", "a"));
    ASSERT_TRUE(files::writeAtomically(folder + "/new.json", "b")) << "new in this span: still left to the end";
    ASSERT_TRUE(files::writeAtomically(folder + "/deeper/other.json", "c"));
    ASSERT_TRUE(files::writeAtomically(earlier, "2"));
    EXPECT_EQ(files::read(folder + "/new.json"), "b");
    EXPECT_EQ(files::read(folder + "/deeper/other.json"), "c");
    EXPECT_EQ(files::read(earlier), "2");
    // The full listing would also show a temporary file if a delayed write had left one under its
    // own name.
    EXPECT_EQ(files::enumerate(folder, files::Recursion::deep),
              (std::vector<std::string>{"deeper", "deeper/other.json", "earlier.json", "new.json"}));
    // Files are counted, not writes: new.json was written twice but counts once, other.json is the
    // second, and earlier.json was flushed when it was replaced.
    EXPECT_EQ(files::finishStartupWrites(), 2u);

    ASSERT_TRUE(files::writeAtomically(folder + "/later.json", "d"));
    EXPECT_EQ(files::read(folder + "/later.json"), "d");
    EXPECT_EQ(files::finishStartupWrites(), 0u) << "outside a span every write flushes itself";
}

// What the app keeps is private from its creation, whatever the process's umask lets through:
// folders 0700, files 0600 (or the mode asked for); an existing home is closed to others at start.
TEST_F(FilesTest, FoldersAndFilesArePrivateFromTheirCreation)
{
    // A mask of 022 takes away just the write bits of group and others, so a folder asked for as
    // 0777 would come out as 0755. The private modes below must therefore come from the code
    // itself, and 0640 passes through unchanged.
    const mode_t previous = ::umask(022);
    struct stat info {};
    ASSERT_TRUE(files::writeAtomically(home + "/a/b/c.json", "{}"));
    for (const std::string& path : {home + "/a", home + "/a/b", files::cachesFolder(), files::preferencesFolder()}) {
        ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << path;
    }
    ASSERT_EQ(::stat((home + "/a/b/c.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_TRUE(files::writeAtomically(home + "/shared.txt", "x", 0640));
    ASSERT_EQ(::stat((home + "/shared.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    ::chmod(home.c_str(), 0755);
    // The home was opened to 0755 just above, so the 0700 found afterwards is the work of this
    // call.
    files::prepareHome();
    ASSERT_EQ(::stat(home.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ::umask(previous);
}

// Temporary files of atomic writes that a killed process left behind go at the next start, and
// nothing else does.
TEST_F(FilesTest, StaleTemporaryFilesAreRemovedAtStart)
{
    const std::string prefs = files::preferencesFolder();
    // The names to remove have a leading dot, the target's name, another dot and six letters or
    // digits.
    const std::vector<std::string> stale = {prefs + "/.defaults.json.aB3xZ9", home + "/Library/Caches/.kiv.log.000000",
                                            home + "/Library/Secure/.secure.json.Qq1234"};
    // Each of these misses part of that form: no leading dot, a suffix of three characters, or a
    // hyphen among the last six. `.hidden` does end in six letters, but has no target name before
    // them.
    const std::vector<std::string> kept = {prefs + "/defaults.json", prefs + "/.hidden", prefs + "/.defaults.json.abc",
                                           prefs + "/x.json.aB3xZ9", home + "/.a.b-cdef"};
    for (const auto& path : stale)
        ASSERT_TRUE(files::writeAtomically(path, "half"));
    for (const auto& path : kept)
        ASSERT_TRUE(files::writeAtomically(path, "whole"));
    // The return value is the number of files removed, here 3.
    EXPECT_EQ(files::prepareHome(), stale.size());
    for (const auto& path : stale)
        EXPECT_FALSE(files::exists(path)) << path;
    for (const auto& path : kept)
        EXPECT_TRUE(files::exists(path)) << path;
}

TEST_F(FilesTest, ModificationDatesAndMove)
{
    const std::string a = files::join(files::cachesFolder(), "x.txt");
    ASSERT_TRUE(files::writeAtomically(a, "x"));
    // The half second shows that the fraction of the date is stored as well.
    ASSERT_TRUE(files::setModificationDate(a, 1'600'000'000.5));
    EXPECT_NEAR(*files::modificationDate(a), 1'600'000'000.5, 1e-3);
    EXPECT_FALSE(files::modificationDate(a + ".missing"));

    const std::string b = files::join(files::cachesFolder(), "y.txt");
    ASSERT_TRUE(files::writeAtomically(b, "old"));
    // The target already exists and is replaced. The same move again fails, because its source is
    // gone.
    EXPECT_TRUE(files::move(a, b));
    EXPECT_EQ(files::read(b), "x");
    EXPECT_FALSE(files::exists(a));
    EXPECT_FALSE(files::move(a, b));
}

} // namespace
