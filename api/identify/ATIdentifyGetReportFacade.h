/*
 * Declares the report request, whose result carries an ATReportModel.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/users/ATReportModel.h"

// className spells out the struct's name as text, since C++ has no portable way to read it from
// the type at run time.
struct ATIdentifyGetReportResult : ATResult<ATReportModel> {
    static constexpr const char* className = "ATIdentifyGetReportResult";
};

// GET /identify/getReport: the report items of the verdict form.
class ATIdentifyGetReportFacade final : public ATMethodFacade {
public:
    ATIdentifyGetReportFacade();
    void getReportidentifyId(int32_t identifyId, ATCompletion<ATIdentifyGetReportResult> completion);
};
