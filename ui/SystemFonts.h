#pragma once

#include <string>

// The application's faces for the system font, for the whole process: from system version 9.0 on
// the system font is "PingFangSC-Light" and the bold system font "PingFangSC-Medium", before it
// "HelveticaNeue-Light" and "HelveticaNeue-Medium". The version is read on every call.
namespace SystemFonts {

// Replaces the system and bold system fonts (idempotent).
void install();
// The face name the replacement answers for a system version text ("8.4", "9.0").
std::string faceName(const std::string& systemVersion, bool bold);

// The device's system version text the replacement compares with 9.0 ("9.0" unless set).
std::string systemVersion();
void setSystemVersion(std::string version);

} // namespace SystemFonts
