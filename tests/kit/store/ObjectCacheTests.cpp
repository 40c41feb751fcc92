/*
 * Tests a cache with a memory tier in front of a database file, and a small store for secrets.
 * Objects go to both tiers when they are set; a lookup is served from memory while the object is
 * there and otherwise rebuilt from disk as a new instance. The tests empty the memory tier, send a
 * memory warning, damage the files or kill a writing process, and then check which instance or
 * value comes back. Each one works in its own temporary folder, and a second cache opened on the
 * same folder stands for a later run.
 */
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "kit/base/Files.h"
#include "kit/base/MemoryPressure.h"
#include "kit/base/NotificationCenter.h"
#include "kit/store/ObjectCache.h"
#include "kit/store/SecureStore.h"

using kit::store::ObjectCache;
using kit::store::SecureStore;

namespace {

// The visitor is handed each member by reference under a name, so this one list describes the
// stored form. A member left out of it would not reach the disk.
struct TagModel {
    std::string tagName;
    double x = 0;
    template <class V> void fields(V& v)
    {
        v("tagName", tagName);
        v("x", x);
    }
};

// Mixes text, a number, a list of strings and a list of nested models, so the round trip covers
// each of these shapes.
struct RecordModel {
    std::string specialFileName;
    int32_t count = 0;
    std::vector<std::string> names;
    std::vector<TagModel> tags;
    template <class V> void fields(V& v)
    {
        v("specialFileName", specialFileName);
        v("count", count);
        v("names", names);
        v("tags", tags);
    }
};

class TemporaryFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = "/tmp/kiv-store-XXXXXX";
        // mkdtemp replaces the X characters in place, so the string must be writable and holds the
        // real folder name afterwards.
        ASSERT_TRUE(mkdtemp(pattern.data()));
        folder_ = pattern;
    }
    void TearDown() override { kit::files::remove(folder_); }

    std::vector<std::string> damagedFiles() const
    {
        std::vector<std::string> out;
        for (const auto& name : kit::files::enumerate(folder_)) {
            // A database that was moved aside is recognised by this part of its name.
            if (name.find(".damaged-") != std::string::npos)
                out.push_back(name);
        }
        return out;
    }

    std::string folder_;
};

using ObjectCacheTest = TemporaryFolder;
using SecureStoreTest = TemporaryFolder;

// A value whose every byte can be checked: "<n>:" followed by `size` copies of one letter.
std::string patterned(int n, size_t size)
{
    // The letter follows from the number: 1 gives "1:" and then only b, and 27 gives b again
    // because 27 % 26 is 1.
    return std::to_string(n) + ":" + std::string(size, static_cast<char>('a' + n % 26));
}

// Reads the number before the colon and builds the full value again from it. A short value, or one
// mixing the letters of two writes, differs from the rebuilt one and is rejected, as is a value
// without a colon.
bool isWholePatterned(const std::string& value, size_t size)
{
    auto colon = value.find(':');
    if (colon == std::string::npos)
        return false;
    int n = std::atoi(value.substr(0, colon).c_str());
    return value == patterned(n, size);
}

} // namespace

TEST_F(ObjectCacheTest, ObjectsRoundTripAndShareOneInstanceWhileInMemory)
{
    auto record = std::make_shared<RecordModel>();
    record->specialFileName = "ATUsersModelCache";
    record->count = 3;
    record->names = {"球鞋", "潮流"};
    record->tags = {{"白色", 0.25}, {"限量", 0.75}};
    {
        ObjectCache cache("objects", folder_);
        cache.setObject(record, "ATUsersModelCache");
        // While in memory, the very object that was set comes back. After the memory tier is
        // emptied, a different instance is read from disk, and that one is then shared by later
        // lookups.
        EXPECT_EQ(cache.objectForKey<RecordModel>("ATUsersModelCache"), record);
        cache.removeAllMemoryObjects();
        auto fromDisk = cache.objectForKey<RecordModel>("ATUsersModelCache");
        ASSERT_TRUE(fromDisk);
        EXPECT_NE(fromDisk, record);
        EXPECT_EQ(fromDisk, cache.objectForKey<RecordModel>("ATUsersModelCache"));
    }
    // The first cache has been closed by the end of its block, so everything found here was read
    // from disk.
    ObjectCache reopened("objects", folder_);
    auto again = reopened.objectForKey<RecordModel>("ATUsersModelCache");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->specialFileName, "ATUsersModelCache");
    EXPECT_EQ(again->count, 3);
    EXPECT_EQ(again->names, record->names);
    ASSERT_EQ(again->tags.size(), 2u);
    EXPECT_EQ(again->tags[1].tagName, "限量");
    EXPECT_DOUBLE_EQ(again->tags[1].x, 0.75);
    EXPECT_EQ(reopened.objectForKey<RecordModel>("missing"), nullptr);
}

TEST_F(ObjectCacheTest, RemoveAndClearAffectBothTiers)
{
    ObjectCache cache("objects", folder_);
    cache.setObject(std::make_shared<TagModel>(TagModel{"a", 1}), "a");
    cache.setObject(std::make_shared<TagModel>(TagModel{"b", 2}), "b");
    // The bytes contain a zero, so the length 15 is given explicitly: 5, the zero, and 9 more.
    // Without it the string would end after "bytes".
    cache.setData("raw", std::string("bytes\0with zero", 15));
    EXPECT_EQ(cache.dataForKey("raw"), std::string("bytes\0with zero", 15));
    cache.removeObjectForKey("a");
    EXPECT_FALSE(cache.containsObjectForKey("a"));
    EXPECT_TRUE(cache.containsObjectForKey("b"));
    // Three entries were stored and "a" was removed, which leaves "b" and "raw".
    EXPECT_EQ(cache.diskCount(), 2u);
    cache.removeAllObjects();
    EXPECT_FALSE(cache.containsObjectForKey("b"));
    EXPECT_EQ(cache.diskCount(), 0u);
    EXPECT_EQ(cache.memoryCount(), 0u);
}

TEST_F(ObjectCacheTest, MemoryTierDropsLeastRecentlyUsed)
{
    ObjectCache cache("objects", folder_);
    // With room for two, "a" and "b" fill the tier. Reading "a" makes "b" the oldest, so adding
    // "c" pushes "b" out of memory but not off the disk.
    cache.setMemoryCountLimit(2);
    auto a = std::make_shared<TagModel>(TagModel{"a", 1});
    cache.setObject(a, "a");
    cache.setObject(std::make_shared<TagModel>(TagModel{"b", 2}), "b");
    EXPECT_EQ(cache.objectForKey<TagModel>("a"), a); // "a" is now the most recent
    cache.setObject(std::make_shared<TagModel>(TagModel{"c", 3}), "c");
    EXPECT_EQ(cache.memoryCount(), 2u);
    EXPECT_EQ(cache.objectForKey<TagModel>("a"), a);
    EXPECT_EQ(cache.objectForKey<TagModel>("b")->tagName, "b"); // read back from disk
}

// A memory warning empties every live cache's memory tier of the objects its disk tier holds and no
// caller holds: asked for again, they are read back with their values. An object a caller holds
// stays, the same instance, and so does one the disk refused (a cache running on memory only).
TEST_F(ObjectCacheTest, AMemoryWarningDropsTheObjectsTheDiskHolds)
{
    ObjectCache cache("objects", folder_);
    ASSERT_TRUE(kit::files::writeAtomically(kit::files::join(folder_, "blocked"), "a file, not a folder"));
    // The parent of this folder is an ordinary file, so the folder cannot be created and the cache
    // has nowhere to write.
    ObjectCache memoryOnly("objects", kit::files::join(folder_, "blocked/inner"));
    struct Case {
        const char* key;
        ObjectCache* in;
        bool held;
        bool readBack; // in memory as read from disk, not as written
        bool stays;
    };
    const Case cases[] = {
        {"written", &cache, false, false, false},    {"read", &cache, false, true, false},
        {"held", &cache, true, false, true},         {"read and held", &cache, true, true, true},
        {"memory only", &memoryOnly, false, false, true},
    };
    std::vector<std::shared_ptr<TagModel>> holders;
    double x = 0;
    for (const Case& c : cases) {
        auto object = std::make_shared<TagModel>(TagModel{c.key, ++x});
        // Writing the archived JSON with setData puts no object in memory. The lookup after it has
        // to build one from disk, which gives the read-back state this case needs.
        if (c.readBack) {
            ASSERT_TRUE(c.in->setData(c.key, kit::json::compact(kit::reflect::archive(*object))));
            object = c.in->objectForKey<TagModel>(c.key);
            ASSERT_TRUE(object) << c.key;
        } else {
            c.in->setObject(object, c.key);
        }
        // The local pointer ends with each pass, so an object that is not put in holders is kept
        // alive by the cache alone.
        if (c.held)
            holders.push_back(object);
    }
    ASSERT_EQ(cache.memoryCount(), 4u);
    ASSERT_EQ(memoryOnly.memoryCount(), 1u);

    kit::NotificationCenter::defaultCenter().post(kit::kApplicationDidReceiveMemoryWarningNotification);
    // Of the four objects in memory, the two in holders remain. The memory-only cache keeps its
    // single object because dropping it would lose the value.
    EXPECT_EQ(cache.memoryCount(), 2u);
    EXPECT_EQ(memoryOnly.memoryCount(), 1u);
    // Goes through the cases in the same order as the first loop, so x again counts from 1 to 5
    // and holders is read in the order it was filled.
    x = 0;
    size_t holder = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto object = c.in->objectForKey<TagModel>(c.key);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->tagName, c.key);
        EXPECT_DOUBLE_EQ(object->x, ++x);
        if (c.held)
            EXPECT_EQ(object, holders[holder++]);
    }
}

TEST_F(ObjectCacheTest, GarbageDatabaseIsMovedAsideAndReplaced)
{
    std::string path = kit::files::join(folder_, "objects.sqlite");
    // The file has the name the cache gives its database and is filled with bytes that are no
    // SQLite header, so opening it must fail. The cache is then expected to start empty, accept
    // writes and leave one file moved aside.
    ASSERT_TRUE(kit::files::writeAtomically(path, std::string(8192, '\x5a') + "not a database at all"));
    ObjectCache cache("objects", folder_);
    EXPECT_EQ(cache.dataForKey("k"), std::nullopt);
    EXPECT_TRUE(cache.setData("k", "v"));
    EXPECT_EQ(cache.dataForKey("k"), "v");
    EXPECT_EQ(damagedFiles().size(), 1u);
}

TEST_F(ObjectCacheTest, ProcessKilledMidWriteLeavesTheLastCommittedValue)
{
    // The value is large so that a write takes some time and the kill has a fair chance of landing
    // in the middle of one.
    constexpr size_t kSize = 512 * 1024;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        ObjectCache cache("objects", folder_);
        cache.setData("record", patterned(0, kSize));
        // A tick is sent only after the previous value was stored: tick 1 follows value 0 and tick
        // 4 follows value 3. The child leaves with _exit so that it does not run the test
        // program's exit handlers.
        for (int n = 1;; ++n) {
            char tick = 1;
            if (write(pipeFds[1], &tick, 1) != 1)
                _exit(1);
            cache.setData("record", patterned(n, kSize));
        }
    }
    // The parent closes its copy of the write end; otherwise read would wait forever if the child
    // died early, instead of returning 0 and failing the check below.
    close(pipeFds[1]);
    char ticks[4];
    size_t got = 0;
    while (got < sizeof ticks) {
        ssize_t n = read(pipeFds[0], ticks + got, sizeof ticks - got);
        ASSERT_GT(n, 0);
        got += static_cast<size_t>(n);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeFds[0]);
    // Makes sure the child was ended by a signal and did not leave through _exit.
    ASSERT_TRUE(WIFSIGNALED(status));

    ObjectCache cache("objects", folder_);
    auto value = cache.dataForKey("record");
    ASSERT_TRUE(value);
    // Which number is found depends on when the kill landed, so only the wholeness of the value is
    // checked. The message is cut to 16 characters to keep half a megabyte out of the log.
    EXPECT_TRUE(isWholePatterned(*value, kSize)) << value->substr(0, 16);
    EXPECT_TRUE(damagedFiles().empty());
}

TEST_F(SecureStoreTest, KeepsSecretsInAPrivateFile)
{
    // The Secure folder does not exist yet, so the store has to create it along with the file.
    SecureStore store(kit::files::join(kit::files::join(folder_, "Secure"), "secure.json"));
    EXPECT_EQ(store.get("loginToken"), std::nullopt);
    ASSERT_TRUE(store.set("loginToken", "0123456789abcdef"));
    EXPECT_EQ(store.get("loginToken"), "0123456789abcdef");

    struct stat info {};
    ASSERT_EQ(stat(store.path().c_str(), &info), 0);
    // The mask keeps only the permission bits. The file must be readable and writable by its owner
    // alone, and the folder open to its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(kit::files::join(folder_, "Secure").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    EXPECT_TRUE(store.remove("loginToken"));
    EXPECT_EQ(store.get("loginToken"), std::nullopt);

    // An unreadable file counts as holding nothing, and the next set must replace it with a
    // working one.
    ASSERT_TRUE(kit::files::writeAtomically(store.path(), "{broken"));
    EXPECT_EQ(store.get("loginToken"), std::nullopt);
    EXPECT_TRUE(store.set("loginToken", "x"));
    EXPECT_EQ(store.get("loginToken"), "x");
}
