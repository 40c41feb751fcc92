#include "kit/base/Reflection.h"

#include "kit/base/Text.h"

namespace kit::reflect {

namespace {

// The low `width` bits of a value, sign-extended for signed kinds, as a cast to the kind does.
int64_t lowBitsSigned(int64_t v, int width)
{
    switch (width) {
    case 8: return static_cast<int8_t>(v);
    case 16: return static_cast<int16_t>(v);
    case 32: return static_cast<int32_t>(v);
    default: return v;
    }
}

uint64_t lowBitsUnsigned(uint64_t v, int width)
{
    switch (width) {
    case 8: return static_cast<uint8_t>(v);
    case 16: return static_cast<uint16_t>(v);
    case 32: return static_cast<uint32_t>(v);
    default: return v;
    }
}

template <class T> T clampDouble(double d)
{
    return kit::clampedInteger<T>(d);
}

} // namespace

const Json& emptyObject()
{
    static const Json empty = Json::object();
    return empty;
}

const Json* findField(const Json& object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const Json* findDecodeField(const Json& object, const char* fieldName)
{
    // "id" belongs to `intid`; a field that is itself named "id" is never filled from it.
    if (std::string_view(fieldName) == "id")
        return nullptr;
    return findField(object, jsonKey(fieldName));
}

bool isNullOrMissing(const Json* x)
{
    return !x || x->is_null();
}
bool isNull(const Json& x)
{
    return x.is_null();
}
bool isObject(const Json& x)
{
    return x.is_object();
}

void decodeSigned(int64_t& out, bool& changed, const Json* x, int width)
{
    if (!x)
        return;
    changed = true;
    if (x->is_boolean())
        out = x->get<bool>() ? 1 : 0;
    else if (x->is_number_unsigned())
        out = lowBitsSigned(static_cast<int64_t>(x->get<uint64_t>()), width);
    else if (x->is_number_integer())
        out = lowBitsSigned(x->get<int64_t>(), width);
    else if (x->is_number_float()) {
        double d = x->get<double>();
        switch (width) {
        case 8: out = clampDouble<int8_t>(d); break;
        case 16: out = clampDouble<int16_t>(d); break;
        case 32: out = clampDouble<int32_t>(d); break;
        default: out = clampDouble<int64_t>(d); break;
        }
    } else if (x->is_string()) {
        const auto& text = x->get_ref<const std::string&>();
        // 8/16/32-bit kinds read the 32-bit (clamped) number; 64-bit kinds the 64-bit one.
        out = width <= 32 ? lowBitsSigned(kit::intValue(text), width) : kit::longLongValue(text);
    } else {
        changed = false;
    }
}

void decodeUnsigned(uint64_t& out, bool& changed, const Json* x, int width)
{
    if (!x)
        return;
    changed = true;
    if (x->is_boolean())
        out = x->get<bool>() ? 1 : 0;
    else if (x->is_number_unsigned())
        out = lowBitsUnsigned(x->get<uint64_t>(), width);
    else if (x->is_number_integer())
        out = lowBitsUnsigned(static_cast<uint64_t>(x->get<int64_t>()), width);
    else if (x->is_number_float()) {
        double d = x->get<double>();
        switch (width) {
        case 8: out = clampDouble<uint8_t>(d); break;
        case 16: out = clampDouble<uint16_t>(d); break;
        case 32: out = clampDouble<uint32_t>(d); break;
        default: out = clampDouble<uint64_t>(d); break;
        }
    } else if (x->is_string()) {
        const auto& text = x->get_ref<const std::string&>();
        // 8/16-bit kinds keep the low bits of the 32-bit reading; 32- and 64-bit unsigned kinds take
        // the 64-bit reading's low bits.
        if (width < 32)
            out = lowBitsUnsigned(static_cast<uint64_t>(static_cast<int64_t>(kit::intValue(text))), width);
        else
            out = lowBitsUnsigned(static_cast<uint64_t>(kit::longLongValue(text)), width);
    } else {
        changed = false;
    }
}

void decodeBool(bool& out, const Json* x)
{
    if (!x)
        return;
    if (x->is_boolean())
        out = x->get<bool>();
    else if (x->is_number_unsigned())
        out = x->get<uint64_t>() != 0;
    else if (x->is_number_integer())
        out = x->get<int64_t>() != 0;
    else if (x->is_number_float())
        out = x->get<double>() != 0.0;
}

void decodeDouble(double& out, bool& changed, const Json* x)
{
    if (!x)
        return;
    changed = true;
    if (x->is_boolean())
        out = x->get<bool>() ? 1 : 0;
    else if (x->is_number())
        out = x->get<double>();
    else if (x->is_string())
        out = kit::doubleValue(x->get_ref<const std::string&>());
    else
        changed = false;
}

void decodeString(std::string& out, const Json* x)
{
    if (!x || x->is_null())
        out.clear();
    else if (x->is_string())
        out = x->get<std::string>();
    else if (x->is_boolean())
        out = x->get<bool>() ? "1" : "0";
    else if (x->is_number_unsigned())
        out = kit::unsignedText(x->get<uint64_t>());
    else if (x->is_number_integer())
        out = kit::integerText(x->get<int64_t>());
    else if (x->is_number_float())
        out = kit::doubleText(x->get<double>());
    else
        out = kit::json::compact(*x);
}

void decodeRaw(Json& out, const Json* x)
{
    out = x ? *x : Json();
}

void decodeStringElement(std::string& out, const Json& x)
{
    if (x.is_string())
        out = x.get<std::string>();
    else
        out.clear();
}

size_t arraySize(const Json* x)
{
    return x && x->is_array() ? x->size() : 0;
}

const Json& arrayAt(const Json& array, size_t index)
{
    return array[index];
}

std::vector<std::pair<std::string, const Json*>> objectEntries(const Json* x)
{
    std::vector<std::pair<std::string, const Json*>> entries;
    if (!x || !x->is_object())
        return entries;
    entries.reserve(x->size());
    for (auto it = x->begin(); it != x->end(); ++it)
        entries.emplace_back(it.key(), &it.value());
    return entries;
}

Json archiveSigned(int64_t value)
{
    return value;
}
Json archiveUnsigned(uint64_t value)
{
    return value;
}
Json archiveBool(bool value)
{
    return value;
}

Json archiveDouble(double d)
{
    if (std::isnan(d))
        return "nan";
    if (std::isinf(d))
        return d > 0 ? "inf" : "-inf";
    return d;
}

Json archiveString(const std::string& value)
{
    return value;
}
Json newArray()
{
    return Json::array();
}
Json newObject()
{
    return Json::object();
}
void arrayAppend(Json& array, Json value)
{
    array.push_back(std::move(value));
}
void objectSet(Json& object, const char* name, Json value)
{
    object[name] = std::move(value);
}
void objectSet(Json& object, const std::string& name, Json value)
{
    object[name] = std::move(value);
}

bool unarchiveSigned(int64_t& out, const Json& x)
{
    if (x.is_number_unsigned())
        out = static_cast<int64_t>(x.get<uint64_t>());
    else if (x.is_number_integer())
        out = x.get<int64_t>();
    else
        return false;
    return true;
}

bool unarchiveUnsigned(uint64_t& out, const Json& x)
{
    if (x.is_number_unsigned())
        out = x.get<uint64_t>();
    else if (x.is_number_integer())
        out = static_cast<uint64_t>(x.get<int64_t>());
    else
        return false;
    return true;
}

bool unarchiveBool(bool& out, const Json& x)
{
    if (!x.is_boolean())
        return false;
    out = x.get<bool>();
    return true;
}

double unarchiveDouble(const Json& x)
{
    if (x.is_number())
        return x.get<double>();
    if (x.is_string()) {
        const auto& s = x.get_ref<const std::string&>();
        if (s == "nan")
            return std::numeric_limits<double>::quiet_NaN();
        if (s == "inf")
            return std::numeric_limits<double>::infinity();
        if (s == "-inf")
            return -std::numeric_limits<double>::infinity();
    }
    return 0;
}

bool unarchiveString(std::string& out, const Json& x)
{
    if (!x.is_string())
        return false;
    out = x.get<std::string>();
    return true;
}

} // namespace kit::reflect
