#include "kit/base/LazyLibrary.h"

#include <cstring>
#include <memory>

#include <dlfcn.h>

#include "kit/base/Dispatch.h"
#include "kit/base/Fatal.h"

namespace kit::lazy {

// The groups of one name (one per shared library that links the stand-in) and their holds.
struct Family {
    std::string name;
    std::mutex mutex; // holds and letting go; taken before a group's own
    std::vector<Group*> groups;
    long holds = 0;
    double idleSeconds = -1;      // see releaseWhenIdle
    unsigned long idleSerial = 0; // counts the times the last hold ended
};

namespace {

// Never destroyed (as the families): a hold may end on another thread while the process exits.
std::mutex& lazyLibraryRegistryMutex()
{
    static auto* mutex = new std::mutex();
    return *mutex;
}

// The families of the linked stand-in units, alive for the process (as the groups, static objects
// of the generated units).
std::vector<std::unique_ptr<Family>>& lazyLibraryFamilies()
{
    static auto* families = new std::vector<std::unique_ptr<Family>>();
    return *families;
}

Family* lazyLibraryFind(const char* name)
{
    std::lock_guard lock(lazyLibraryRegistryMutex());
    for (const auto& family : lazyLibraryFamilies()) {
        if (family->name == name)
            return family.get();
    }
    return nullptr;
}

bool lazyLibraryOpenLocked(Group& group)
{
    if (group.loaded.load(std::memory_order_relaxed))
        return true;
    std::vector<void*> handles;
    for (const char* const* library = group.libraries; *library; ++library) {
        void* handle = dlopen(*library, RTLD_NOW | (group.local ? RTLD_LOCAL : RTLD_GLOBAL));
        if (!handle) {
            const char* reason = dlerror();
            group.error = std::string("cannot load ") + *library + ": " + (reason ? reason : "not found");
            for (auto it = handles.rbegin(); it != handles.rend(); ++it)
                dlclose(*it);
            return false;
        }
        handles.push_back(handle);
    }
    group.handles = std::move(handles);
    group.error.clear();
    ++group.opens;
    group.loaded.store(true, std::memory_order_release);
    return true;
}

// With the family's mutex held and no hold alive.
bool lazyLibraryReleaseLocked(Family& family)
{
    bool released = false;
    for (Group* group : family.groups) {
        std::lock_guard lock(group->mutex);
        if (!group->loaded.load(std::memory_order_relaxed))
            continue;
        // Every slot leads to the resolver again before the code it led to goes.
        for (unsigned long i = 0; i < group->count; ++i)
            __atomic_store_n(&group->slots[i], group->stubs[i], __ATOMIC_RELEASE);
        for (auto it = group->handles.rbegin(); it != group->handles.rend(); ++it)
            dlclose(*it);
        group->handles.clear();
        group->loaded.store(false, std::memory_order_release);
        released = true;
    }
    return released;
}

} // namespace

bool enroll(Group& group)
{
    std::lock_guard lock(lazyLibraryRegistryMutex());
    for (const auto& family : lazyLibraryFamilies()) {
        if (family->name == group.name) {
            std::lock_guard familyLock(family->mutex);
            family->groups.push_back(&group);
            return true;
        }
    }
    auto family = std::make_unique<Family>();
    family->name = group.name;
    family->groups.push_back(&group);
    lazyLibraryFamilies().push_back(std::move(family));
    return true;
}

bool open(Group& group)
{
    std::lock_guard lock(group.mutex);
    return lazyLibraryOpenLocked(group);
}

void* resolve(Group& group, unsigned long index)
{
    if (index >= group.count)
        fatal(std::string("lazy library group ") + group.name + ": no function in slot " + std::to_string(index));
    std::lock_guard lock(group.mutex);
    if (!lazyLibraryOpenLocked(group))
        fatal(std::string("the ") + group.name + " libraries are needed here, but " + group.error);
    for (void* handle : group.handles) {
        if (void* function = dlsym(handle, group.functions[index])) {
            // Stored while the group cannot be let go, so a slot never keeps a closed library's code.
            __atomic_store_n(&group.slots[index], function, __ATOMIC_RELEASE);
            return function;
        }
    }
    fatal(std::string("the ") + group.name + " libraries lack the function " + group.functions[index]);
}

bool isLoaded(const char* name)
{
    Family* family = lazyLibraryFind(name);
    if (!family)
        return false;
    std::lock_guard lock(family->mutex);
    for (Group* group : family->groups) {
        if (group->loaded.load(std::memory_order_acquire))
            return true;
    }
    return false;
}

unsigned long openCount(const char* name)
{
    Family* family = lazyLibraryFind(name);
    if (!family)
        return 0;
    std::lock_guard lock(family->mutex);
    unsigned long opens = 0;
    for (Group* group : family->groups) {
        std::lock_guard groupLock(group->mutex);
        opens += group->opens;
    }
    return opens;
}

Hold::Hold(const char* name) : family_(lazyLibraryFind(name))
{
    if (!family_)
        return;
    std::lock_guard lock(family_->mutex);
    ++family_->holds;
}

Hold::~Hold()
{
    if (!family_)
        return;
    double idleSeconds = -1;
    unsigned long serial = 0;
    {
        std::lock_guard lock(family_->mutex);
        if (--family_->holds > 0 || family_->idleSeconds < 0)
            return;
        bool loaded = false;
        for (Group* group : family_->groups)
            loaded = loaded || group->loaded.load(std::memory_order_acquire);
        if (!loaded)
            return;
        idleSeconds = family_->idleSeconds;
        serial = ++family_->idleSerial;
    }
    // Let go only when no hold was made and ended in between (a newer idle time has its own turn).
    Family* family = family_;
    dispatch::main([family, idleSeconds, serial] {
        dispatch::after(idleSeconds, [family, serial] {
            std::lock_guard lock(family->mutex);
            if (family->idleSerial == serial && family->holds == 0)
                lazyLibraryReleaseLocked(*family);
        });
    });
}

bool release(const char* name)
{
    Family* family = lazyLibraryFind(name);
    if (!family)
        return false;
    std::lock_guard lock(family->mutex);
    return family->holds == 0 && lazyLibraryReleaseLocked(*family);
}

void releaseWhenIdle(const char* name, double seconds)
{
    if (Family* family = lazyLibraryFind(name)) {
        std::lock_guard lock(family->mutex);
        family->idleSeconds = seconds;
    }
}

} // namespace kit::lazy
