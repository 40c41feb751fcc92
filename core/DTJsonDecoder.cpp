/*
 * Makes a default instance of a class, lets the class's own decode function fill it in place, and
 * wraps both in a kit::Object. Decoding by name or from text only adds a lookup or a parse in
 * front of decodeWithClass.
 */
#include "core/DTJsonDecoder.h"

kit::Object DTJsonDecoder::decodeWithClass(const kit::ClassInfo* cls, const kit::Json& value) const
{
    if (!cls)
        return {};
    auto instance = cls->make();
    cls->decode(instance.get(), value);
    return kit::Object::fromInstance(cls, std::move(instance));
}

kit::Object DTJsonDecoder::decodeDocumentWithClass(const kit::ClassInfo* cls, const kit::reflect::DocValue& value) const
{
    if (!cls)
        return {};
    auto instance = cls->make();
    cls->decodeDocument(instance.get(), value);
    return kit::Object::fromInstance(cls, std::move(instance));
}

kit::Object DTJsonDecoder::decodeWithClassName(std::string_view className, const kit::Json& value) const
{
    return decodeWithClass(kit::ClassRegistry::shared().find(className), value);
}

DTJsonDecoder::StringResult DTJsonDecoder::decodeWithClassFromJSONString(const kit::ClassInfo* cls,
                                                                         std::string_view text) const
{
    // Empty text gives neither object nor error, so a caller can tell it from text that fails to
    // parse.
    if (!cls || text.empty())
        return {};
    auto json = kit::json::parse(text);
    if (!json)
        return {{}, std::string("The specified string is not a valid JSON string")};
    return {decodeWithClass(cls, *json), std::nullopt};
}
