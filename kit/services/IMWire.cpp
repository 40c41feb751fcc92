/*
 * Turns XMPP message stanzas into plain message data and back, without keeping any state between
 * calls. decodeMessage passes a parsed element to decodeInner, which sorts it by stanza type,
 * checks the sender's address, lets readPayload fill in the message, and then settles the
 * conversation and its members. Archive results go through decodeArchived, which unwraps the
 * forwarded message and sends it through decodeInner once more. encodeMessage writes the same
 * payload element that readPayload reads, so a change to one needs the matching change in the
 * other. The helpers for ids, time stamps and escaping serve both directions and outside callers.
 */
#include "kit/services/IMWire.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace kit::im {
namespace {

// The local part and resource of an address of `host`; nullopt for an address of another host.
struct Jid {
    std::string local;
    std::string host;
    std::string resource;
};

// Splits without judging: no input is refused, and callers check the parts they need. Without an
// '@' the whole bare address is the host and the local part stays empty, which the callers'
// isAddressPart or empty checks then catch.
Jid splitJid(std::string_view text)
{
    Jid jid;
    // The resource is cut off first because it may itself hold an '@': "r@h/x@y" gives local "r",
    // host "h" and resource "x@y".
    auto slash = text.find('/');
    std::string_view bare = text.substr(0, slash);
    if (slash != std::string_view::npos)
        jid.resource = std::string(text.substr(slash + 1));
    auto at = bare.find('@');
    if (at == std::string_view::npos) {
        jid.host = std::string(bare);
    } else {
        jid.local = std::string(bare.substr(0, at));
        jid.host = std::string(bare.substr(at + 1));
    }
    return jid;
}

// Used for hosts and archive addresses, where letter case does not matter; local parts are
// compared exactly elsewhere. The size test comes first because std::equal with three iterators
// would otherwise read past a shorter `b`. The casts are needed because tolower is undefined for
// negative char values.
bool lowerEquals(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Empty text, text that does not parse and JSON of another kind (an array, a number) all end as
// nullopt, so the caller has one failure to handle.
std::optional<Json> parseObject(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    Json value = json::parse(text).value_or(Json(nullptr));
    if (!value.is_object())
        return std::nullopt;
    return value;
}

// The member id the payload's "userid_from" names, as text; empty when it names none.
std::string namedSender(const Json& attributes)
{
    // An absent field is not an error: the empty result tells decodeInner to skip its comparison.
    // Numbers become text so that 42 and "42" both match the member id "42".
    if (!attributes.is_object() || !attributes.contains("userid_from"))
        return {};
    const Json& value = attributes["userid_from"];
    if (value.is_number_integer())
        return std::to_string(value.get<int64_t>());
    if (value.is_number_unsigned())
        return std::to_string(value.get<uint64_t>());
    if (value.is_string())
        return value.get<std::string>();
    // isAddressPart refuses '?', so this can never equal a sender, and a field holding null, a
    // list or an object gets the message refused instead of being taken as absent.
    return "?"; // a value no sender has
}

// Returns false so that readPayload can leave with `return fail(...)`; functions returning an
// optional call it and then return nullopt. Reasons are fixed literals, which keeps stanza content
// out of them.
bool fail(std::string* why, const char* reason)
{
    if (why)
        *why = reason;
    return false;
}

// XmlNode::child gives only the first match, so duplicates have to be counted separately.
size_t countChildren(const XmlNode& node, std::string_view name, std::string_view ns)
{
    return static_cast<size_t>(std::count_if(node.children.begin(), node.children.end(),
                                             [&](const XmlNode& c) { return c.name == name && c.ns == ns; }));
}

// Reads the payload element and the server's time into `message`.
bool readPayload(const XmlNode& stanza, WireMessage& message, std::string* why)
{
    message.text = stanza.childText("body");
    if (message.text.size() > kMaxTextBytes)
        return fail(why, "text over the limit");
    // One payload, and its parts in its own namespace: the server's rules read the same elements.
    if (countChildren(stanza, "payload", kPayloadNamespace) > 1)
        return fail(why, "more than one payload");
    if (const XmlNode* payload = stanza.child("payload", kPayloadNamespace)) {
        if (countChildren(*payload, "attrs", kPayloadNamespace) > 1 || countChildren(*payload, "convattrs", kPayloadNamespace) > 1)
            return fail(why, "more than one attribute element");
        message.messageId = payload->attributeOr("mid");
        message.conversationId = payload->attributeOr("conv");
        message.creator = payload->attributeOr("creator");
        if (auto created = payload->attribute("created")) {
            char* end = nullptr;
            long long value = std::strtoll(created->c_str(), &end, 10);
            // Both tests are needed: the first catches text with no digits, the second catches
            // trailing text, so "12x" is refused and not read as 12.
            if (end == created->c_str() || *end)
                return fail(why, "bad creation time");
            message.createdAt = value;
        }
        if (auto members = payload->attribute("members")) {
            size_t start = 0;
            // The `<=` lets an empty last part be seen: "7,9" gives two members, while "7,"
            // reaches an empty part after the comma and is refused, as is an empty attribute.
            while (start <= members->size()) {
                size_t comma = members->find(',', start);
                std::string member = members->substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                if (!isAddressPart(member))
                    return fail(why, "bad member list");
                message.members.push_back(member);
                if (comma == std::string::npos)
                    break;
                start = comma + 1;
            }
        }
        if (const XmlNode* attrs = payload->child("attrs", kPayloadNamespace)) {
            if (attrs->text.size() > kMaxAttributesBytes)
                return fail(why, "attributes over the limit");
            // An absent element leaves the attributes null, but one that is present and empty
            // fails here, because parseObject refuses empty text.
            auto parsed = parseObject(attrs->text);
            if (!parsed)
                return fail(why, "attributes not a JSON object");
            message.attributes = std::move(*parsed);
        }
        if (const XmlNode* attrs = payload->child("convattrs", kPayloadNamespace)) {
            if (attrs->text.size() > kMaxAttributesBytes)
                return fail(why, "conversation attributes over the limit");
            auto parsed = parseObject(attrs->text);
            if (!parsed)
                return fail(why, "conversation attributes not a JSON object");
            message.conversationAttributes = std::move(*parsed);
        }
    }
    // The id is looked for in the payload's `mid`, then in origin-id, then in the stanza's own id.
    // The first that is not empty wins, and the length limit below applies to whichever was
    // chosen.
    if (message.messageId.empty()) {
        if (const XmlNode* origin = stanza.child("origin-id", "urn:xmpp:sid:0"))
            message.messageId = origin->attributeOr("id");
    }
    if (message.messageId.empty())
        message.messageId = stanza.attributeOr("id");
    if (message.messageId.empty() || message.messageId.size() > 128)
        return fail(why, "no usable message id");
    if (message.conversationId.size() > 128)
        return fail(why, "conversation id too long");
    if (const XmlNode* time = stanza.child("time", kTimeNamespace)) {
        char* end = nullptr;
        const std::string ms = time->attributeOr("ms");
        long long value = std::strtoll(ms.c_str(), &end, 10);
        // A missing, malformed or non-positive time is ignored, not refused; the timestamp stays 0
        // and the delay stamp below is tried instead.
        if (!ms.empty() && !*end && value > 0)
            message.timestamp = value;
    }
    if (message.timestamp == 0) {
        if (const XmlNode* delay = stanza.child("delay", "urn:xmpp:delay")) {
            if (auto stamp = parseStamp(delay->attributeOr("stamp")))
                message.timestamp = *stamp;
        }
    }
    // The timestamp may still be 0 here, meaning no time was found; decodeArchived then tries the
    // stamp on the forwarded wrapper.
    return true;
}

// Declared ahead because decodeArchived and decodeInner call each other.
std::optional<Decoded> decodeInner(const XmlNode& stanza, const Addresses& addresses, std::string* why, int depth);

// The id the archive of `by` gave the message (XEP-0359); only that archive's own stamp counts.
std::string archiveIdBy(const XmlNode& stanza, const std::string& by)
{
    for (const auto& child : stanza.children) {
        if (child.name == "stanza-id" && child.ns == "urn:xmpp:sid:0" && lowerEquals(child.attributeOr("by"), by)) {
            std::string id = child.attributeOr("id");
            // The first stamp by the right archive decides: if its id is over 128 bytes the result
            // is empty, and later stamps are not tried.
            return id.size() <= 128 ? id : std::string();
        }
    }
    return {};
}

std::optional<Decoded> decodeArchived(const XmlNode& stanza, const XmlNode& result, const Addresses& addresses, std::string* why, int depth)
{
    // Archive results come from the client's own account, or from the room that was asked.
    const Jid from = splitJid(stanza.attributeOr("from", addresses.bare()));
    const bool own = lowerEquals(from.host, addresses.domain) && from.local == addresses.self && from.resource.empty();
    const bool room = lowerEquals(from.host, addresses.roomDomain) && !from.local.empty() && from.resource.empty();
    if (!own && !room) {
        fail(why, "archive result from a foreign address");
        return std::nullopt;
    }
    const XmlNode* forwarded = result.child("forwarded", "urn:xmpp:forward:0");
    const XmlNode* inner = forwarded ? forwarded->child("message") : nullptr;
    if (!inner) {
        fail(why, "archive result without a message");
        return std::nullopt;
    }
    // The inner message passes the same address and payload checks as a live one. The raised depth
    // keeps a result inside it from being unwrapped again.
    auto decoded = decodeInner(*inner, addresses, why, depth + 1);
    // Only conversation messages are wanted from an archive, so a subject or an error found there
    // is dropped; `why` is not set when the inner stanza itself decoded well.
    if (!decoded || (decoded->kind != Decoded::Kind::privateMessage && decoded->kind != Decoded::Kind::roomMessage))
        return std::nullopt;
    if (own && decoded->kind != Decoded::Kind::privateMessage) {
        fail(why, "own archive holding a room line"); // room lines come from the room only
        return std::nullopt;
    }
    if (room && decoded->kind != Decoded::Kind::roomMessage) {
        fail(why, "room archive holding a private message");
        return std::nullopt;
    }
    if (room && decoded->roomId != from.local) {
        fail(why, "room archive holding another room's line");
        return std::nullopt;
    }
    // A time found inside the message itself takes precedence; the wrapper's delay stamp only
    // fills a gap.
    if (decoded->message.timestamp == 0) {
        if (const XmlNode* delay = forwarded->child("delay", "urn:xmpp:delay")) {
            if (auto stamp = parseStamp(delay->attributeOr("stamp")))
                decoded->message.timestamp = *stamp;
        }
    }
    // Replaces any id that archiveIdBy found in the inner message. This one is the result's own
    // id, the kind that Transport::Range::beforeArchiveId pages by.
    decoded->message.archiveId = result.attributeOr("id");
    decoded->queryId = result.attributeOr("queryid");
    decoded->delayed = true;
    Decoded archived = std::move(*decoded);
    // The kind changes last, since the checks above need the inner one. Afterwards `message.room`
    // and `roomId` still tell a room line from a private message.
    archived.kind = Decoded::Kind::archived;
    return archived;
}

std::optional<Decoded> decodeInner(const XmlNode& stanza, const Addresses& addresses, std::string* why, int depth)
{
    // Depth is 0 for a received stanza and 1 for the message inside an archive result; anything
    // deeper is refused.
    if (stanza.name != "message" || depth > 1) {
        fail(why, "not a message");
        return std::nullopt;
    }
    const std::string type = stanza.attributeOr("type", "normal");
    if (depth == 0) {
        if (const XmlNode* result = stanza.child("result", "urn:xmpp:mam:2"))
            return decodeArchived(stanza, *result, addresses, why, depth);
    }
    // Handled before any address check, so a refusal is reported whatever address it comes from.
    // encodeMessage uses the message id as the stanza id, so `stanzaId` leads back to the message
    // that was refused.
    if (type == "error") {
        Decoded decoded;
        decoded.kind = Decoded::Kind::error;
        decoded.stanzaId = stanza.attributeOr("id");
        if (const XmlNode* error = stanza.child("error")) {
            for (const auto& child : error->children) {
                if (child.ns != "urn:ietf:params:xml:ns:xmpp-stanzas")
                    continue;
                if (child.name == "text")
                    decoded.reason = child.text.substr(0, 512);
                else if (decoded.condition.empty())
                    decoded.condition = child.name;
            }
        }
        if (decoded.condition.empty())
            decoded.condition = "undefined-condition";
        return decoded;
    }
    const Jid from = splitJid(stanza.attributeOr("from"));
    if (type == "groupchat") {
        if (!lowerEquals(from.host, addresses.roomDomain) || !isAddressPart(from.local)) {
            fail(why, "room line from a foreign address");
            return std::nullopt;
        }
        Decoded decoded;
        decoded.roomId = from.local;
        // Has to come before the nick check below, because a subject may come from the room
        // itself, without a resource. A stanza with both subject and body goes on as an ordinary
        // line.
        if (stanza.child("subject") && !stanza.child("body")) {
            decoded.kind = Decoded::Kind::roomSubject;
            return decoded;
        }
        // The room itself (no nick) speaks only for the server; a member's nick is its member id
        // (the server refuses any other nick).
        if (!isAddressPart(from.resource)) {
            fail(why, "room line without a member");
            return std::nullopt;
        }
        decoded.kind = Decoded::Kind::roomMessage;
        if (!readPayload(stanza, decoded.message, why))
            return std::nullopt;
        decoded.message.room = true;
        decoded.message.sender = from.resource;
        // In a room the address alone decides the conversation. Whatever the payload said about
        // conversation, creator, members or conversation attributes is overwritten or cleared,
        // since those describe private conversations only.
        decoded.message.conversationId = from.local;
        decoded.message.creator.clear();
        decoded.message.members.clear();
        decoded.message.conversationAttributes = nullptr;
        decoded.message.archiveId = archiveIdBy(stanza, addresses.roomAddress(from.local));
        decoded.delayed = stanza.child("delay", "urn:xmpp:delay") != nullptr;
        return decoded;
    }
    if (type != "chat" && type != "normal") {
        fail(why, "unknown message type");
        return std::nullopt;
    }
    if (!lowerEquals(from.host, addresses.domain) || !isAddressPart(from.local)) {
        fail(why, "private message from a foreign address");
        return std::nullopt;
    }
    if (!stanza.child("body")) {
        fail(why, "no body"); // chat states and receipts: nothing for the conversation
        return std::nullopt;
    }
    Decoded decoded;
    decoded.kind = Decoded::Kind::privateMessage;
    if (!readPayload(stanza, decoded.message, why))
        return std::nullopt;
    WireMessage& message = decoded.message;
    message.sender = from.local;
    // The sender the payload names must be the one the server stamped.
    const std::string named = namedSender(message.attributes);
    if (!named.empty() && named != message.sender) {
        fail(why, "payload names another sender");
        return std::nullopt;
    }
    // Archived copies of this client's own messages name the peer in `to`.
    const Jid to = splitJid(stanza.attributeOr("to", addresses.bare()));
    // Works out the other end. With self "7", a message from "9" gives peer "9" and other "7"; an
    // own message from "7" to "9" gives peer "9" and other "9". Both lead to the same pair id,
    // "p_7_9".
    std::string peer = message.sender;
    if (message.sender == addresses.self && lowerEquals(to.host, addresses.domain) && isAddressPart(to.local))
        peer = to.local;
    const std::string other = peer == message.sender ? addresses.self : peer;
    if (message.conversationId.empty())
        message.conversationId = pairConversationId(message.sender, other);
    if (!isAddressPart(message.conversationId)) {
        fail(why, "bad conversation id");
        return std::nullopt;
    }
    // The conversation holds both ends whatever the payload lists.
    for (const std::string& member : {message.sender, other}) {
        if (std::find(message.members.begin(), message.members.end(), member) == message.members.end())
            message.members.push_back(member);
    }
    // A private message belongs to a conversation of its two ends: a pair's id is the pair's own,
    // a unique group's id is made of its members; anything else (a room's id, another pair's) is
    // not the sender's to use.
    const std::string& id = message.conversationId;
    if (id.starts_with("p_")) {
        if (id != pairConversationId(message.sender, other)) {
            fail(why, "another pair's conversation");
            return std::nullopt;
        }
        // The payload's list is replaced, so extra names in it cannot widen a pair.
        message.members = {message.sender, other};
    } else if (id.starts_with("g_")) {
        // Sorted and deduplicated in a copy, so `message.members` keeps its order. Members 9, 7
        // and 10 sort as text to 10, 7, 9 and must give "g_10_7_9". Both ends were added above, so
        // an id that leaves one of them out does not match.
        std::vector<std::string> sorted = message.members;
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        std::string made = "g";
        for (const auto& member : sorted)
            made += "_" + member;
        if (id != made) {
            fail(why, "a group conversation of other members");
            return std::nullopt;
        }
    } else if (!id.starts_with("c_")) {
        fail(why, "not a private conversation's id");
        return std::nullopt;
    }
    if (message.creator.empty() || !isAddressPart(message.creator))
        message.creator = message.sender;
    message.archiveId = archiveIdBy(stanza, addresses.bare());
    decoded.delayed = stanza.child("delay", "urn:xmpp:delay") != nullptr;
    return decoded;
}

} // namespace

// Points into this node, so the result is valid only while the node lives and its attributes are
// unchanged. Null means absent, which callers can tell apart from an empty value.
const std::string* XmlNode::attribute(std::string_view key) const
{
    for (const auto& [k, v] : attributes) {
        if (k == key)
            return &v;
    }
    return nullptr;
}

// The fallback stands in only for an absent attribute; one that is present but empty comes back as
// an empty string.
std::string XmlNode::attributeOr(std::string_view key, std::string fallback) const
{
    const std::string* value = attribute(key);
    return value ? *value : std::move(fallback);
}

// An empty namespace matches any namespace. The first match in document order wins, and the
// pointer is valid only as long as this node's children stay unchanged.
const XmlNode* XmlNode::child(std::string_view childName, std::string_view childNs) const
{
    for (const auto& c : children) {
        if (c.name == childName && (childNs.empty() || c.ns == childNs))
            return &c;
    }
    return nullptr;
}

std::string XmlNode::childText(std::string_view childName, std::string_view childNs) const
{
    const XmlNode* c = child(childName, childNs);
    return c ? c->text : std::string();
}

// Escapes both kinds of quote, so the result fits an attribute in either; encodeMessage uses
// single quotes.
std::string xmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            // Control characters other than tab and line ends are not allowed in XML 1.0.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
                out += ' ';
            else
                out += c;
        }
    }
    return out;
}

std::optional<Decoded> decodeMessage(const XmlNode& stanza, const Addresses& addresses, std::string* why)
{
    return decodeInner(stanza, addresses, why, 0);
}

// Writes neither sender nor send time, since the receiver takes both from what the server adds.
// Limits are not checked here: text over kMaxTextBytes or attributes over kMaxAttributesBytes
// would be refused by the receiving readPayload.
std::string encodeMessage(const WireMessage& message, const std::string& to, bool groupchat)
{
    std::string xml = "<message to='" + xmlEscape(to) + "' type='" + (groupchat ? "groupchat" : "chat") + "' id='" +
                      xmlEscape(message.messageId) + "'><body>" + xmlEscape(message.text) + "</body><payload xmlns='" +
                      kPayloadNamespace + "' mid='" + xmlEscape(message.messageId) + "'";
    // A room line carries none of this, as the receiver takes the conversation from the room's
    // address. Zero or empty values are left out, and the reader's defaults then stand for them.
    if (!groupchat) {
        xml += " conv='" + xmlEscape(message.conversationId) + "'";
        if (!message.creator.empty())
            xml += " creator='" + xmlEscape(message.creator) + "'";
        if (message.createdAt)
            xml += " created='" + std::to_string(message.createdAt) + "'";
        std::string members;
        // Ids that pass isAddressPart hold no comma, so readPayload can split the list again
        // without quoting.
        for (const auto& member : message.members)
            members += (members.empty() ? "" : ",") + member;
        if (!members.empty())
            xml += " members='" + xmlEscape(members) + "'";
    }
    xml += ">";
    if (message.attributes.is_object())
        xml += "<attrs>" + xmlEscape(message.attributes.dump()) + "</attrs>";
    if (!groupchat && message.conversationAttributes.is_object())
        xml += "<convattrs>" + xmlEscape(message.conversationAttributes.dump()) + "</convattrs>";
    xml += "</payload><origin-id xmlns='urn:xmpp:sid:0' id='" + xmlEscape(message.messageId) + "'/></message>";
    return xml;
}

std::optional<int64_t> parseStamp(std::string_view text)
{
    int year, month, day, hour, minute, second;
    int consumed = 0;
    // sscanf needs a terminated string, which a string_view does not promise.
    std::string owned(text);
    // %n stores how many characters were read but does not add to the return value, so a full
    // match gives 6, not 7.
    if (std::sscanf(owned.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second, &consumed) != 6)
        return std::nullopt;
    // Second 60 is let through for leap seconds; timegm carries it into the next minute.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    size_t at = static_cast<size_t>(consumed);
    int64_t ms = 0;
    if (at < owned.size() && owned[at] == '.') {
        ++at;
        int digits = 0;
        while (at < owned.size() && std::isdigit(static_cast<unsigned char>(owned[at]))) {
            // Digits past the third are read but dropped, and shorter fractions are padded below:
            // ".6789" gives 678 ms and ".5" gives 500 ms.
            if (digits < 3)
                ms = ms * 10 + (owned[at] - '0');
            ++digits;
            ++at;
        }
        if (digits == 0)
            return std::nullopt;
        for (int d = digits; d < 3; ++d)
            ms *= 10;
    }
    int64_t offset = 0;
    if (at < owned.size() && (owned[at] == '+' || owned[at] == '-')) {
        int oh = 0, om = 0;
        if (std::sscanf(owned.c_str() + at + 1, "%2d:%2d", &oh, &om) != 2 || oh > 23 || om > 59)
            return std::nullopt;
        offset = (owned[at] == '+' ? 1 : -1) * (oh * 3600 + om * 60);
        // Skips the sign and five characters of "hh:mm". A shorter form such as "+5:30" moves `at`
        // past the end and fails the length check below.
        at += 6;
    } else if (at < owned.size() && owned[at] == 'Z') {
        ++at;
    } else {
        // A time without a zone is refused, as it would not name one moment.
        return std::nullopt;
    }
    if (at != owned.size())
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // timegm reads the fields as UTC whatever the machine's time zone, unlike mktime. The offset
    // is subtracted: 03:04 at +02:00 has offset 7200 and becomes 01:04 UTC.
    const int64_t seconds = static_cast<int64_t>(timegm(&tm)) - offset;
    return seconds * 1000 + ms;
}

// Writes UTC with three fraction digits, a form parseStamp reads back: 1500 becomes
// "1970-01-01T00:00:01.500Z".
std::string formatStamp(int64_t ms)
{
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
    return buffer;
}

std::string pairConversationId(const std::string& a, const std::string& b)
{
    // Ids are ordered as text, not as numbers, so "9" and "10" give "p_10_9" from either side.
    // Another order would change the ids of existing conversations and make decodeInner refuse
    // messages from clients that use this one.
    const auto& [low, high] = std::minmax(a, b);
    return "p_" + low + "_" + high;
}

// Also keeps out '@', '/' and ',', which splitJid and the member list use as separators.
bool isAddressPart(std::string_view text)
{
    if (text.empty() || text.size() > 128 || text == "." || text == "..")
        return false; // also a folder name of the client's store
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

// Looks at the category alone, not at who sent the line; that comparison is left to the caller. A
// category that is missing or given as text, such as "4", returns false.
bool isOwnersCategory(const Json& attributes)
{
    if (!attributes.is_object() || !attributes.contains("category") || !attributes["category"].is_number())
        return false;
    const auto category = attributes["category"].get<int64_t>();
    return category == 4 || category == 7 || category == 8 || category == 9;
}

} // namespace kit::im
