/*
 * Keeps class descriptions under a name and a type, and uses them to turn boxed values into JSON
 * and back. Lookups hold the lock only while they search; the entry they return is then read
 * without it. Reading a model back runs from the archived name through the registry to a new
 * instance, which is filled and boxed, so the class has to be registered before its archive is
 * read.
 */
#include "kit/base/ClassRegistry.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

namespace kit {

// The object must be of exactly this class, since each upcast starts from that type. Only the
// bases listed for this class are tried, not the bases of those bases. The returned address can
// differ from the one passed in, so callers must use the result.
void* ClassInfo::cast(void* object, std::type_index target) const
{
    if (!object)
        return nullptr;
    if (target == type)
        return object;
    for (const auto& [base, upcast] : bases)
        if (base == target)
            return upcast(object);
    return nullptr;
}

struct ClassRegistry::Impl {
    mutable std::mutex mutex;
    // Entries are never freed while the process runs, so pointers handed out stay valid even when
    // a name is registered again.
    std::vector<std::unique_ptr<ClassInfo>> all;
    std::unordered_map<std::string, const ClassInfo*> byName;
    std::unordered_map<std::type_index, const ClassInfo*> byType;
};

ClassRegistry::ClassRegistry() : impl_(std::make_unique<Impl>()) {}
ClassRegistry::~ClassRegistry() = default;

ClassRegistry& ClassRegistry::shared()
{
    static ClassRegistry* registry = new ClassRegistry(); // lives until exit, used by statics
    return *registry;
}

// The same name with the same type changes nothing. The same name with another type takes over the
// name only: after "A" is added for X and then for Y, the name finds Y, while the type X still
// finds its old entry.
void ClassRegistry::add(ClassInfo info)
{
    std::lock_guard lock(impl_->mutex);
    auto existing = impl_->byName.find(info.name);
    if (existing != impl_->byName.end() && existing->second->type == info.type)
        return;
    impl_->all.push_back(std::make_unique<ClassInfo>(std::move(info)));
    // The argument has been moved from, so both maps take their keys from the stored entry.
    const ClassInfo* entry = impl_->all.back().get();
    impl_->byName[entry->name] = entry;
    impl_->byType[entry->type] = entry;
}

// @"Foo" has six characters: two are dropped in front and one behind, leaving three. The minimum
// of three keeps that length from wrapping below zero.
const ClassInfo* ClassRegistry::find(std::string_view name) const
{
    // A type-encoding text @"Name" names the class between the quotes.
    if (name.size() >= 3 && name.substr(0, 2) == "@\"" && name.back() == '"')
        name = name.substr(2, name.size() - 3);
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->byName.find(std::string(name));
    return it == impl_->byName.end() ? nullptr : it->second;
}

std::vector<std::string> ClassRegistry::names() const
{
    std::lock_guard lock(impl_->mutex);
    std::vector<std::string> out;
    out.reserve(impl_->byName.size());
    for (const auto& [name, info] : impl_->byName)
        out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

const ClassInfo* ClassRegistry::find(std::type_index type) const
{
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->byType.find(type);
    return it == impl_->byType.end() ? nullptr : it->second;
}

// --- Object ---------------------------------------------------------------------------------------

Object::Object(Json value) : kind_(Kind::json), json_(std::make_shared<const Json>(std::move(value))) {}

Object::Object(std::vector<Object> list)
    : kind_(Kind::list), list_(std::make_shared<std::vector<Object>>(std::move(list)))
{}

// The copy is one level deep: nested lists stay shared until mutableList is called on them in
// turn. Ask again after copying this Object, because writing through an older pointer would change
// the copy as well.
std::vector<Object>* Object::mutableList()
{
    if (kind_ != Kind::list)
        return nullptr;
    if (list_.use_count() > 1) {
        list_ = std::make_shared<std::vector<Object>>(*list_);
        return list_.get();
    }
    // The count seen as one may be another thread's copy just let go: its reads of the list
    // happen before the changes that follow.
    std::atomic_thread_fence(std::memory_order_acquire);
    return list_.get();
}

// Refusing a null here lets archive use both pointers of a model unchecked.
Object Object::fromInstance(const ClassInfo* info, std::shared_ptr<void> instance)
{
    Object object;
    if (!info || !instance)
        return object;
    object.kind_ = Kind::model;
    object.info_ = info;
    object.model_ = std::move(instance);
    return object;
}

// A list of "a" and nothing becomes {"$list": [{"$json": "a"}, null]}.
Json Object::archive() const
{
    switch (kind_) {
    case Kind::nil: return Json();
    // The wrapper keeps a stored JSON null apart from nothing, and a stored object with a "$class"
    // key apart from a model.
    case Kind::json: return Json{{"$json", *json_}};
    // Built by moving the parts in: a list of pairs would copy each part, the whole archive of
    // every model and list under it once per level.
    case Kind::list: {
        Json items = Json::array();
        for (const auto& element : *list_)
            items.push_back(element.archive());
        Json out = Json::object();
        out["$list"] = std::move(items);
        return out;
    }
    case Kind::model: {
        Json out = Json::object();
        out["$class"] = info_->name;
        out["$fields"] = info_->archive(model_.get());
        return out;
    }
    }
    return Json();
}

Object Object::unarchive(const Json& archived)
{
    if (!archived.is_object())
        return Object();
    if (auto it = archived.find("$json"); it != archived.end())
        return Object(*it);
    if (auto it = archived.find("$list"); it != archived.end()) {
        std::vector<Object> list;
        // A "$list" that is not an array gives an empty list. An unreadable element stays as
        // nothing, so the others keep their positions.
        if (it->is_array())
            for (const auto& element : *it)
                list.push_back(unarchive(element));
        return Object(std::move(list));
    }
    auto name = archived.find("$class");
    if (name == archived.end() || !name->is_string())
        return Object();
    const ClassInfo* info = ClassRegistry::shared().find(name->get_ref<const std::string&>());
    if (!info)
        return Object();
    auto instance = info->make();
    // Without "$fields" the instance stays as it was made.
    if (auto fields = archived.find("$fields"); fields != archived.end())
        info->unarchive(instance.get(), *fields);
    return fromInstance(info, std::move(instance));
}

} // namespace kit
