#pragma once

#include <string>
#include <typeinfo>

// The readable name of a class ("XQTrendsViewController"), as the screens use it for page-view
// analytics and as the default name of their cache record.
std::string XQClassName(const std::type_info& type);
