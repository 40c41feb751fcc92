#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kit/base/Json.h"

namespace sandbox {

// Computes the request signature of a parameter dictionary that does not hold "sign".
using SigningFunction = std::function<std::string(const kit::Json& params)>;

// The client's own signing code (ATRequestSign of the API layer) with a salt.
std::string requestSign(const kit::Json& params, const std::string& salt);

// The dictionaries a received request may have been signed from. Form encoding turns every value
// into text, so a list the client held as numbers arrives as texts: besides the dictionary as
// received, a variant with number-looking list elements read back as numbers is offered.
std::vector<kit::Json> signatureCandidates(const kit::Json& receivedWithoutSign);

} // namespace sandbox
