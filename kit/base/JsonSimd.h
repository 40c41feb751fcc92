#pragma once

// simdjson's document for the units of kit_base that read it (simdjson is private to kit_base).

#include <simdjson.h>

#include "kit/base/Json.h"
#include "kit/base/JsonFastReader.h"

namespace kit::json_detail {

// `out` built from `element` as the guarded reader builds it; false when the value cannot be
// matched exactly.
bool convertElement(simdjson::dom::element element, Json& out);

// The calling thread's parser, which keeps its buffers between answers. A walk over a document it
// holds marks it busy (DocumentLease), so that a parse during the walk uses a parser of its own.
simdjson::dom::parser& threadParser();

// Reads `text` (its byte-order mark already cut) into `parser`; `root` is the document's root when
// it answers value. notJson and useTree as for parseFast. With `padding` bytes readable after the
// text (at least simdjson::SIMDJSON_PADDING), the parser reads it where it lies; otherwise it copies
// it into a buffer of its own first, which it keeps.
FastRead readDocument(std::string_view text, std::size_t padding, simdjson::dom::parser& parser,
                      simdjson::dom::element& root);

// The thread's parser for one read and walk (or a parser of its own when the thread's is busy). The
// thread's parser lets its buffers go at the end of the lease when they grew past kKeptParserBytes.
class DocumentLease {
public:
    DocumentLease();
    ~DocumentLease();
    DocumentLease(const DocumentLease&) = delete;
    DocumentLease& operator=(const DocumentLease&) = delete;
    simdjson::dom::parser& parser() { return *parser_; }

private:
    simdjson::dom::parser* parser_;
    simdjson::dom::parser* own_ = nullptr;
};

} // namespace kit::json_detail
