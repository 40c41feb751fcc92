/*
 * Prefixes the reason and hands it to kit::fatal, never returning.
 */
#include "ui/XQInternalInconsistency.h"

#include "kit/base/Fatal.h"

void XQInternalInconsistency(const std::string& reason)
{
    kit::fatal("internal inconsistency: " + reason);
}
