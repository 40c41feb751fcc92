/*
 * Reads and writes the JSON files in which services keep their state, in two shapes: line files
 * that grow one record at a time, and whole documents replaced in one go. Failures come back as
 * false, nullopt or an empty list.
 */
#include "kit/services/ServiceFiles.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "kit/base/Files.h"
#include "kit/base/Text.h"

namespace kit::services {

std::string defaultFolder()
{
    return files::join(files::libraryFolder(), "Services");
}

bool appendJsonLine(const std::string& path, const Json& record)
{
    const auto slash = path.find_last_of('/');
    if (slash != std::string::npos && !files::makeFolders(path.substr(0, slash)))
        return false;
    const std::string line = json::compact(record) + "\n";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    size_t written = 0;
    // write() may take only part of the line: if 60 of 100 bytes go, the next call gets the other
    // 40. An error or a zero leaves written short, which the final comparison turns into false.
    while (written < line.size()) {
        const ssize_t n = ::write(fd, line.data() + written, line.size() - written);
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    ::close(fd);
    return written == line.size();
}

std::vector<Json> readJsonLines(const std::string& path)
{
    std::vector<Json> records;
    const auto text = files::read(path);
    if (!text)
        return records;
    for (const auto& line : split(*text, "\n")) {
        if (line.empty())
            continue;
        // A line that fails to parse, such as one cut short, costs only that line.
        auto value = json::parse(line);
        if (value && value->is_object())
            records.push_back(std::move(*value));
    }
    return records;
}

std::optional<Json> readJsonFile(const std::string& path)
{
    const auto text = files::read(path);
    if (!text)
        return std::nullopt;
    return json::parse(*text);
}

bool writeJsonFile(const std::string& path, const Json& value)
{
    return files::writeAtomically(path, json::pretty(value));
}

} // namespace kit::services
