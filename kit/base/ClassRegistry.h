#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "kit/base/Json.h"
#include "kit/base/Reflection.h"

// The class registry: a model class found by its name at run time, and type-erased operations on
// its instances (make, decode, archive). Classes can be registered at any moment; a lookup sees
// every class registered before it, so a name may be asked for before its class is known and
// found later.
//
// A registered class carries its name as a constant:
//
//     struct ATUsersMyResult : ATResult<ATMyModel> {
//         static constexpr const char* className = "ATUsersMyResult";
//     };
//
// and is registered by `kit::registerClass<T>()` (idempotent, thread-safe). `kit::classNameOf<T>()`
// registers on first use and returns the name, so code that hands a class name to someone else
// (a facade naming its result class to the request client) never depends on static initialisers.
//
// This header only declares the registration: the field walks of a class (decode, archive,
// unarchive) are compiled in the one unit that includes kit/base/ClassRegistration.h and
// instantiates `classInfoOf<T>` for it.
namespace kit {

namespace reflect {
class DocValue;
}

template <class T>
concept NamedModel = reflect::Model<T> && requires
{
    {
        T::className
        } -> std::convertible_to<const char*>;
};

// Type-erased operations of one registered class. Instances travel as std::shared_ptr<void>
// pointing at the class's own type (never at a base subobject).
struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<void>()> make;
    // Fills an instance from a JSON value by the decoder's tolerant rules.
    std::function<void(void* object, const Json& value)> decode;
    // The same, from a value of the JSON document being read (kit/base/ReflectionDocument.h):
    // what decoding straight from an answer's text uses.
    std::function<void(void* object, const reflect::DocValue& value)> decodeDocument;
    std::function<Json(const void* object)> archive;
    std::function<void(void* object, const Json& archived)> unarchive;
    // Upcasts to base classes named at registration (type of the base, pointer adjustment).
    std::vector<std::pair<std::type_index, std::function<void*(void*)>>> bases;

    // The instance as a T (its own class or a registered base), or null.
    void* cast(void* object, std::type_index target) const;
};

class ClassRegistry final {
public:
    static ClassRegistry& shared();

    // Adds or replaces the class of that name.
    void add(ClassInfo info);
    // The class of that name, or null. A type-encoding text (@"Name") is cut down to the name.
    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* find(std::type_index type) const;
    // The names of every class registered so far, in name order.
    std::vector<std::string> names() const;

    ClassRegistry(const ClassRegistry&) = delete;
    ClassRegistry& operator=(const ClassRegistry&) = delete;

private:
    ClassRegistry();
    ~ClassRegistry();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Registers T under T::className. Instances may also be read as T::RegistryBase when T declares
// that alias (`using RegistryBase = ATBaseResult;`), and as each of Bases... Returns true; repeated
// calls cost a lookup. Defined in kit/base/ClassRegistration.h (see there).
template <NamedModel T, class... Bases> bool registerClass();

// T's registered class (registering it on first use). Defined in kit/base/ClassRegistration.h and
// instantiated once per class, in the unit that registers the class (see there); every other unit
// only calls it, so boxing a model compiles none of its field walks.
template <NamedModel T> const ClassInfo* classInfoOf();

// T's registered name (registering it on first use).
template <NamedModel T> const char* classNameOf()
{
    classInfoOf<T>();
    return T::className;
}

// An archivable value of any kind a named cache holds: nothing, a plain JSON value (texts, numbers,
// raw JSON), an instance of a registered model class, or a list of such values. Copies share the
// value (a JSON value and a list are never changed in place; mutableList gives its Object a list of
// its own first when a copy shares it), so a copy costs no text or list however large, and a copy
// handed to another thread reads what the original held when it was copied.
class Object final {
public:
    Object() = default;               // nothing
    Object(Json value);               // NOLINT: implicit, like the platform's boxing
    Object(std::vector<Object> list); // NOLINT
    Object(const char* text) : Object(Json(text)) {}
    Object(std::string text) : Object(Json(std::move(text))) {}

    // A model instance, shared (not copied): readers of a cached record see one instance.
    template <NamedModel T> Object(std::shared_ptr<T> model)
    {
        if (!model)
            return;
        info_ = classInfoOf<T>();
        model_ = std::static_pointer_cast<void>(std::move(model));
        kind_ = Kind::model;
    }
    template <NamedModel T> Object(const T& model) : Object(std::make_shared<T>(model)) {}
    // A list of models.
    template <NamedModel T> Object(const std::vector<T>& models)
    {
        std::vector<Object> list;
        list.reserve(models.size());
        for (const auto& m : models)
            list.emplace_back(m);
        *this = Object(std::move(list));
    }

    bool isNil() const { return kind_ == Kind::nil; }
    bool isModel() const { return kind_ == Kind::model; }
    bool isList() const { return kind_ == Kind::list; }
    bool isJson() const { return kind_ == Kind::json; }

    // The model as T (its own class or a base registered with it), or null.
    template <class T> std::shared_ptr<T> as() const
    {
        if (!model_ || !info_)
            return nullptr;
        void* p = info_->cast(model_.get(), std::type_index(typeid(T)));
        if (!p)
            return nullptr;
        return std::shared_ptr<T>(model_, static_cast<T*>(p));
    }
    // A list of models of class T (elements of other kinds are skipped), or none when this is not
    // a list.
    template <class T> std::optional<std::vector<T>> asListOf() const
    {
        if (kind_ != Kind::list)
            return std::nullopt;
        std::vector<T> out;
        for (const auto& element : *list_)
            if (auto m = element.as<T>())
                out.push_back(*m);
        return out;
    }

    const Json* json() const { return kind_ == Kind::json ? json_.get() : nullptr; }
    const std::vector<Object>* list() const { return kind_ == Kind::list ? list_.get() : nullptr; }
    // The list to change in place: this Object's own (copied first when another Object shares it).
    std::vector<Object>* mutableList();
    const ClassInfo* classInfo() const { return info_; }
    const std::shared_ptr<void>& instance() const { return model_; }

    // Lossless archive: null, {"$json": v}, {"$list": [...]}, {"$class": name, "$fields": {...}}.
    Json archive() const;
    // Reads an archive back. A class name nobody registered, or a damaged part, reads as nothing.
    static Object unarchive(const Json& archived);

    // Wraps an instance made through a ClassInfo.
    static Object fromInstance(const ClassInfo* info, std::shared_ptr<void> instance);

private:
    enum class Kind { nil, json, list, model };
    Kind kind_ = Kind::nil;
    std::shared_ptr<const Json> json_;
    std::shared_ptr<std::vector<Object>> list_;
    const ClassInfo* info_ = nullptr;
    std::shared_ptr<void> model_;
};

} // namespace kit
