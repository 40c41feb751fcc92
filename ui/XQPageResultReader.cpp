/*
 * Keeps one reader per result type in a mutex-guarded table.
 */
#include "ui/XQPageResultReader.h"

#include <map>
#include <mutex>

namespace {

std::mutex gMutex;
std::map<std::type_index, XQPageResultReader::Reader>& readers()
{
    static std::map<std::type_index, XQPageResultReader::Reader> table;
    return table;
}

} // namespace

void XQPageResultReader::add(std::type_index type, Reader reader)
{
    std::lock_guard lock(gMutex);
    // emplace keeps the reader already there when a type is registered again.
    readers().emplace(type, std::move(reader));
}

const XQPageResultReader::Reader* XQPageResultReader::readerFor(const kit::Object& object)
{
    const kit::ClassInfo* info = object.classInfo();
    if (!info)
        return nullptr;
    std::lock_guard lock(gMutex);
    auto it = readers().find(info->type);
    // The pointer outlives the lock: map entries do not move on insertion, and nothing here erases
    // them.
    return it == readers().end() ? nullptr : &it->second;
}
