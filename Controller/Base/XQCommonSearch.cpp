/*
 * Holds one replaceable factory and calls it on request, returning null while none is set. The
 * function-local static is built on first use, so setMaker works even during static
 * initialisation.
 */
#include "Controller/Base/XQCommonSearch.h"

namespace {
XQCommonSearch::Maker& maker()
{
    static XQCommonSearch::Maker instance;
    return instance;
}
} // namespace

void XQCommonSearch::setMaker(Maker value)
{
    maker() = std::move(value);
}

std::shared_ptr<XQEmbeddedSearch> XQCommonSearch::make(const std::shared_ptr<kit::ViewController>& host,
                                                       const std::shared_ptr<kit::TableView>& table,
                                                       const std::string& placeholder)
{
    return maker() ? maker()(host, table, placeholder) : nullptr;
}
