#pragma once

#include <cstddef>
#include <string_view>

#include "kit/base/Json.h"

// The fast path of kit::json::parse: the text read by simdjson and turned into the same value the
// guarded reader builds (integers not below zero unsigned, below zero signed, a repeated key keeping
// its first place and its last value). Wherever it cannot promise that value (text it refuses,
// integers beyond 64 bits, a negative zero integer: "-0" is signed to the library and the same as
// "0" here) it answers useTree, and the caller reads the text the slow way, which decides.
namespace kit::json_detail {

// The guarded reader refuses very deep nesting, so that nothing built from outside input can
// exhaust the stack of a recursive walk.
constexpr int kMaxDepth = 512;

// What one pass over the text outside its strings tells: whether the nesting stays within the
// limit, and whether a negative zero integer ("-0") appears.
struct TextScan {
    bool withinLimit = true;
    bool negativeZeroInteger = false;
};
TextScan scanText(std::string_view text);

// The platform reader skips a UTF-8 byte-order mark.
void cutByteOrderMark(std::string_view& text);

enum class FastRead {
    value,   // `out` holds the value
    notJson, // the text nests deeper than kMaxDepth
    useTree, // only the library's parser can decide
};
// `padding`: the bytes readable after the text's end (kit::json::kReadPadding or more lets the
// parser read the text where it lies).
FastRead parseFast(std::string_view text, std::size_t padding, Json& out);

// The thread's parser lets its buffers go once a document has been read from them that is larger
// than this (the document's tape and texts, the text's copy: about 14 bytes for each byte of text).
// A large answer leaves no lasting allocation (a 144 KB answer left 2 MB with the main thread for
// the process's life), and answers up to the bound reuse the buffers; buffers made afresh for a
// 144 KB answer cost about 0.25 ms more than buffers reused.
constexpr std::size_t kKeptParserBytes = std::size_t(64) << 10;

// What the calling thread's reads did (tests): texts read where they lie and texts copied into the
// parser first.
struct ThreadReads {
    std::size_t inPlace = 0;
    std::size_t copied = 0;
};
ThreadReads threadReads();
// The largest document the calling thread's parser reads without growing its buffers (tests).
std::size_t threadParserCapacity();

// Lets every thread's parser buffers go (kit::json::releaseReaderBuffers). A thread reading or
// walking a document with its parser lets them go when it is done with it: waited for on another
// thread, at the end of the walk on the calling thread.
void releaseEveryThreadParser();
// The sum of threadParserCapacity over every thread that has a parser (tests).
std::size_t parserCapacityEveryThread();

} // namespace kit::json_detail
