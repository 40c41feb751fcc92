#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "kit/base/ClassRegistry.h"

// Reads the rows of a page out of a decoded list result, the `data.list` of any result class of the
// form data.lastId / data.list. A list screen names its result class once (registerPageResult<R>,
// or registerPageationMethodClass<Facade, Result>) and the list screens' default page rule then
// finds the rows of any answer of that class.
class XQPageResultReader final {
public:
    using Reader = std::function<std::vector<kit::Object>(const kit::Object& result)>;

    template <class R> static void registerPageResult()
    {
        kit::classNameOf<R>();
        add(std::type_index(typeid(R)), [](const kit::Object& object) {
            std::vector<kit::Object> rows;
            auto result = object.as<R>();
            if (!result)
                return rows;
            if constexpr (requires { result->data.list.begin(); }) {
                for (const auto& row : result->data.list)
                    rows.push_back(toObject(row));
            }
            return rows;
        });
    }

    // The reader of the object's class, or none.
    static const Reader* readerFor(const kit::Object& object);

private:
    template <class T> static kit::Object toObject(const T& row)
    {
        if constexpr (kit::NamedModel<T>)
            return kit::Object(std::make_shared<T>(row));
        else
            return kit::Object(kit::Json(row));
    }
    static void add(std::type_index type, Reader reader);
};
