/*
 * Holds one vote option and hands its fields by name to a visitor.
 */
#pragma once

#include <cstdint>
#include <string>

// One option of a vote.
struct ATVoteOptionModel {
    static constexpr const char* className = "ATVoteOptionModel";

    int32_t voteOptionId = 0;
    std::string title;
    int32_t count = 0;
    // Text, unlike count, so it needs parsing before any arithmetic.
    std::string ratio;

    template <class Visitor> void fields(Visitor& v)
    {
        v("voteOptionId", voteOptionId);
        v("title", title);
        v("count", count);
        v("ratio", ratio);
    }
};
