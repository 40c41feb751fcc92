#include "kit/base/LazyLibrary.h"

#include <cstring>

#include <dlfcn.h>

#include "kit/base/Fatal.h"

namespace kit::lazy {

namespace {

std::mutex& lazyLibraryRegistryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The groups opened so far. A group is a static object of a generated unit, alive for the process.
std::vector<const Group*>& lazyLibraryOpenedGroups()
{
    static std::vector<const Group*> groups;
    return groups;
}

} // namespace

bool open(Group& group)
{
    std::call_once(group.opened, [&group] {
        for (const char* const* library = group.libraries; *library; ++library) {
            void* handle = dlopen(*library, RTLD_NOW | RTLD_GLOBAL);
            if (!handle) {
                const char* reason = dlerror();
                group.error = std::string("cannot load ") + *library + ": " + (reason ? reason : "not found");
                return;
            }
            group.handles.push_back(handle);
        }
        group.loaded.store(true, std::memory_order_release);
        std::lock_guard lock(lazyLibraryRegistryMutex());
        lazyLibraryOpenedGroups().push_back(&group);
    });
    return group.loaded.load(std::memory_order_acquire);
}

void* resolve(Group& group, unsigned long index)
{
    if (index >= group.count)
        fatal(std::string("lazy library group ") + group.name + ": no function in slot " + std::to_string(index));
    if (!open(group))
        fatal(std::string("the ") + group.name + " libraries are needed here, but " + group.error);
    for (void* handle : group.handles) {
        if (void* function = dlsym(handle, group.functions[index]))
            return function;
    }
    fatal(std::string("the ") + group.name + " libraries lack the function " + group.functions[index]);
}

bool isLoaded(const char* name)
{
    std::lock_guard lock(lazyLibraryRegistryMutex());
    for (const Group* group : lazyLibraryOpenedGroups()) {
        if (std::strcmp(group->name, name) == 0)
            return true;
    }
    return false;
}

} // namespace kit::lazy
