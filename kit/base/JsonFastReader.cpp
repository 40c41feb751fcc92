#include "kit/base/JsonFastReader.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>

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
thread_local ThreadReads reads;

static_assert(kit::json::kReadPadding >= simdjson::SIMDJSON_PADDING, "answer bodies must keep simdjson's padding");

// Whether "-0" appears anywhere in the text.
bool holdsMinusZero(std::string_view text)
{
    const char* p = text.data();
    const char* end = p + text.size();
    while ((p = static_cast<const char*>(std::memchr(p, '-', static_cast<size_t>(end - p))))) {
        if (++p == end)
            return false;
        if (*p == '0')
            return true;
    }
    return false;
}

// A parser that refuses documents nesting deeper than the guarded reader allows, so that no walk of
// the tape is needed to check it. simdjson counts the lists and objects that hold something: with a
// limit of kMaxDepth it reads a document of at most kMaxDepth - 1 such levels, and so of at most
// kMaxDepth levels with an empty innermost one; it refuses some documents of exactly kMaxDepth
// levels, which readDocument hands to the guarded reader. The limit stays when the parser's
// buffers grow.
void limitNesting(dom::parser& parser)
{
    // Should it fail, readDocument finds the parser without the limit and hands every text to the
    // guarded reader.
    const simdjson::error_code error = parser.allocate(simdjson::dom::MINIMAL_DOCUMENT_CAPACITY, kMaxDepth);
    (void)error;
}

} // namespace

namespace {

// A thread's parser, reachable from other threads so that a memory warning lets every thread's
// buffers go. The thread holds `mutex` while it reads or walks a document with the parser (a
// DocumentLease), so a release from another thread waits for that document to be done with; a
// release on the thread itself during such a walk is left to the lease's end.
struct ThreadParser {
    std::mutex mutex;
    dom::parser parser;
    bool releaseAfterUse = false; // guarded by `mutex`, or set by the thread itself during its lease

    ThreadParser();
    ~ThreadParser();

    // Caller holds `mutex`. A fresh parser holds no buffers; the next read allocates what it needs.
    void release()
    {
        parser = dom::parser();
        limitNesting(parser);
        releaseAfterUse = false;
    }
};

struct ThreadParsers {
    std::mutex mutex;
    std::unordered_set<ThreadParser*> parsers;

    static ThreadParsers& shared()
    {
        static auto* all = new ThreadParsers(); // never destroyed: threads may end after exit begins
        return *all;
    }
};

ThreadParser::ThreadParser()
{
    limitNesting(parser);
    auto& all = ThreadParsers::shared();
    std::lock_guard lock(all.mutex);
    all.parsers.insert(this);
}

ThreadParser::~ThreadParser()
{
    auto& all = ThreadParsers::shared();
    std::lock_guard lock(all.mutex);
    all.parsers.erase(this);
}

ThreadParser& threadEntry()
{
    thread_local ThreadParser entry;
    return entry;
}

} // namespace

bool convertElement(simdjson::dom::element element, Json& out)
{
    return convert(element, JsonAccess::native(out));
}

simdjson::dom::parser& threadParser()
{
    return threadEntry().parser;
}

DocumentLease::DocumentLease()
{
    if (threadParserBusy) {
        own_ = new dom::parser;
        limitNesting(*own_);
        parser_ = own_;
    } else {
        threadParserBusy = true;
        ThreadParser& entry = threadEntry();
        entry.mutex.lock();
        parser_ = &entry.parser;
    }
}

DocumentLease::~DocumentLease()
{
    if (own_) {
        delete own_;
        return;
    }
    threadParserBusy = false;
    // The document is done with: buffers grown for a huge text go, and so do those a release asked
    // for while the document was read.
    ThreadParser& entry = threadEntry();
    if (entry.parser.capacity() > kKeptParserBytes || entry.releaseAfterUse)
        entry.release();
    entry.mutex.unlock();
}

void releaseEveryThreadParser()
{
    // (The calling thread's entry exists when it is busy; asked for before the lock, as making it
    // takes that lock.)
    ThreadParser* own = threadParserBusy ? &threadEntry() : nullptr;
    auto& all = ThreadParsers::shared();
    std::lock_guard lock(all.mutex);
    for (ThreadParser* entry : all.parsers) {
        if (entry == own) {
            entry->releaseAfterUse = true;
            continue;
        }
        std::lock_guard done(entry->mutex);
        entry->release();
    }
}

std::size_t parserCapacityEveryThread()
{
    ThreadParser* own = threadParserBusy ? &threadEntry() : nullptr;
    auto& all = ThreadParsers::shared();
    std::lock_guard lock(all.mutex);
    std::size_t total = 0;
    for (ThreadParser* entry : all.parsers) {
        if (entry == own)
            continue;
        std::lock_guard done(entry->mutex);
        total += entry->parser.capacity();
    }
    return total;
}

FastRead readDocument(std::string_view text, std::size_t padding, dom::parser& parser, dom::element& root)
{
    // A document simdjson reads nests within the limit (limitNesting). Text it refuses goes to the
    // guarded reader, but for text nesting beyond the limit, which that reader refuses first.
    if (parser.max_depth() != kMaxDepth)
        return FastRead::useTree;
    // Without the padding simdjson copies the text into a buffer of its own, kept with the parser.
    const bool inPlace = padding >= simdjson::SIMDJSON_PADDING;
    ++(inPlace ? reads.inPlace : reads.copied);
    const simdjson::error_code error = parser.parse(text.data(), text.size(), !inPlace).get(root);
    if (error == simdjson::DEPTH_ERROR)
        return scanText(text).withinLimit ? FastRead::useTree : FastRead::notJson;
    if (error != simdjson::SUCCESS)
        return FastRead::useTree;
    // A negative zero integer needs the library's parser; "-0" is mostly found inside texts
    // (dates, identifiers), which the scan tells apart.
    if (holdsMinusZero(text) && scanText(text).negativeZeroInteger)
        return FastRead::useTree;
    return FastRead::value;
}

ThreadReads threadReads()
{
    return reads;
}

std::size_t threadParserCapacity()
{
    ThreadParser& entry = threadEntry();
    if (threadParserBusy)
        return entry.parser.capacity();
    std::lock_guard lock(entry.mutex);
    return entry.parser.capacity();
}

FastRead parseFast(std::string_view text, std::size_t padding, Json& out)
{
    DocumentLease lease;
    dom::element root;
    const FastRead read = readDocument(text, padding, lease.parser(), root);
    if (read != FastRead::value)
        return read;
    if (!convert(root, JsonAccess::native(out)))
        return FastRead::useTree;
    return FastRead::value;
}

} // namespace kit::json_detail
