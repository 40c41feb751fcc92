/*
 * Declares the brand search, whose reply carries an ATGoodsBrandsSearchModel.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/goods/ATGoodsBrandsSearchModel.h"

// The string repeats the struct's name by hand, so a rename has to change both.
struct ATSearchBrandsResult : ATResult<ATGoodsBrandsSearchModel> {
    static constexpr const char* className = "ATSearchBrandsResult";
};

// POST /search/brands: one page of brands found.
class ATSearchBrandsFacade final : public ATMethodFacade {
public:
    ATSearchBrandsFacade();
    void brandslimit(int32_t limit, int32_t page, int32_t type, std::optional<std::string> keyword,
                     ATCompletion<ATSearchBrandsResult> completion);
};
