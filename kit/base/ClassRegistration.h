#pragma once

// The definitions behind kit::registerClass and kit::classInfoOf. Including this header compiles a
// class's field walks (decode from a tree and from a text's document, archive, unarchive, and those
// of every model nested in it) wherever it is registered or boxed, so only the unit that registers a
// group of classes includes it (the group's *Classes.cpp, and tests of their own local models) and
// instantiates the lookup once per class:
//
//     template const kit::ClassInfo* kit::classInfoOf<ATClockInModel>();
//
// A unit that boxes a class nobody instantiated fails to link, naming kit::classInfoOf<Class>. A unit
// that only looks a class up (kit::classInfoOf<T>()->archive(...)) includes kit/base/ClassRegistry.h:
// in a unity batch this header reaches every later file of the batch, which would then compile the
// walks of each model it boxes again.

#include <typeindex>
#include <utility>

#include "kit/base/ClassRegistry.h"
#include "kit/base/Reflection.h"
#include "kit/base/ReflectionDocument.h"

namespace kit {

template <NamedModel T, class... Bases> bool registerClass()
{
    auto& registry = ClassRegistry::shared();
    if (registry.find(std::type_index(typeid(T))))
        return true;
    ClassInfo info;
    info.name = T::className;
    info.type = typeid(T);
    info.make = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
    info.decode = [](void* object, const Json& value) { reflect::decodeModel(*static_cast<T*>(object), value); };
    info.decodeDocument = [](void* object, const reflect::DocValue& value) {
        reflect::decodeDocModel(*static_cast<T*>(object), value);
    };
    info.archive = [](const void* object) { return reflect::archive(*static_cast<const T*>(object)); };
    info.unarchive = [](void* object, const Json& archived) {
        reflect::unarchiveModel(*static_cast<T*>(object), archived);
    };
    (info.bases.emplace_back(std::type_index(typeid(Bases)),
                             [](void* p) -> void* { return static_cast<Bases*>(static_cast<T*>(p)); }),
     ...);
    if constexpr (requires { typename T::RegistryBase; }) {
        using B = typename T::RegistryBase;
        info.bases.emplace_back(std::type_index(typeid(B)),
                                [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); });
    }
    registry.add(std::move(info));
    return true;
}

template <NamedModel T> const ClassInfo* classInfoOf()
{
    // Registry entries live as long as the process, so the pointer is kept.
    static const ClassInfo* const info = (registerClass<T>(), ClassRegistry::shared().find(std::type_index(typeid(T))));
    return info;
}

} // namespace kit
