#include "kit/base/JsonFastReader.h"

#include <string>

#include "kit/base/JsonNative.h"
#include "kit/base/JsonSimd.h"

namespace kit::json_detail {

namespace {

namespace dom = simdjson::dom;

bool convert(dom::element element, NativeJson& out)
{
    switch (element.type()) {
    case dom::element_type::ARRAY: {
        dom::array array = element.get_array().value_unsafe();
        out = NativeJson::array();
        auto& items = out.get_ref<NativeJson::array_t&>();
        items.reserve(array.size());
        for (dom::element child : array) {
            items.emplace_back();
            if (!convert(child, items.back()))
                return false;
        }
        return true;
    }
    case dom::element_type::OBJECT: {
        dom::object object = element.get_object().value_unsafe();
        out = NativeJson::object();
        auto& members = out.get_ref<NativeJson::object_t&>();
        members.reserve(object.size());
        for (dom::key_value_pair field : object) {
            // As the guarded reader: a repeated key keeps its first place and takes the last value.
            if (!convert(field.value, members[std::string(field.key)]))
                return false;
        }
        return true;
    }
    case dom::element_type::INT64: {
        const int64_t value = element.get_int64().value_unsafe();
        if (value >= 0)
            out = static_cast<uint64_t>(value);
        else
            out = value;
        return true;
    }
    case dom::element_type::UINT64: out = element.get_uint64().value_unsafe(); return true;
    case dom::element_type::DOUBLE: out = element.get_double().value_unsafe(); return true;
    case dom::element_type::STRING: out = std::string(element.get_string().value_unsafe()); return true;
    case dom::element_type::BOOL: out = element.get_bool().value_unsafe(); return true;
    case dom::element_type::NULL_VALUE: out = nullptr; return true;
    }
    return false;
}

thread_local bool threadParserBusy = false;

} // namespace

bool convertElement(simdjson::dom::element element, Json& out)
{
    return convert(element, JsonAccess::native(out));
}

simdjson::dom::parser& threadParser()
{
    thread_local dom::parser parser;
    return parser;
}

DocumentLease::DocumentLease()
{
    if (threadParserBusy) {
        own_ = new dom::parser;
        parser_ = own_;
    } else {
        threadParserBusy = true;
        parser_ = &threadParser();
    }
}

DocumentLease::~DocumentLease()
{
    if (own_)
        delete own_;
    else
        threadParserBusy = false;
}

std::optional<Json> parseFast(std::string_view text)
{
    DocumentLease lease;
    dom::element root;
    if (lease.parser().parse(text.data(), text.size()).get(root) != simdjson::SUCCESS)
        return std::nullopt;
    Json value;
    if (!convert(root, JsonAccess::native(value)))
        return std::nullopt;
    return value;
}

} // namespace kit::json_detail
