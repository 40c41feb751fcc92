#pragma once

#include <string>
#include <vector>

#include "kit/base/Json.h"

// Where the service stand-ins keep their state, and the record files they write.
namespace kit::services {

// <home>/Library/Services of the app's current home (kit::files::home()).
std::string defaultFolder();

// Appends one record as a line of compact JSON (a JSON-lines file), creating the file and its
// folder when missing. A line is written with a single append so that readers never see half of it.
bool appendJsonLine(const std::string& path, const Json& record);

// Every record of a JSON-lines file, in order; lines that are not JSON objects are skipped.
std::vector<Json> readJsonLines(const std::string& path);

// A JSON document kept in one file, written atomically. A missing or damaged file reads as nullopt.
std::optional<Json> readJsonFile(const std::string& path);
bool writeJsonFile(const std::string& path, const Json& value);

} // namespace kit::services
