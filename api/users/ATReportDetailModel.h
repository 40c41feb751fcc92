/*
 * Carries an id, a title and a url and hands them to a visitor by key; an unwritten reportId stays
 * 0.
 */
#pragma once

#include <cstdint>
#include <string>

// One report item of an identify verdict.
struct ATReportDetailModel {
    static constexpr const char* className = "ATReportDetailModel";

    int32_t reportId = 0;
    std::string title;
    std::string url;

    template <class Visitor> void fields(Visitor& v)
    {
        v("reportId", reportId);
        v("title", title);
        v("url", url);
    }
};
