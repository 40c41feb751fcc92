/*
 * Turns a tour script into a list of steps, or into one error message naming the line at fault.
 * Each line is first cut into words, with a flag beside each telling whether it was quoted; the
 * first word then picks the branch that checks the rest and fills a step. The helpers answer false
 * on bad input, and parseTour words the message. Parsing stops at the first error, and nothing is
 * run here, so a script with a mistake in its last line yields no steps at all.
 */
#include "app/Tour.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

namespace {

// Splits a line into words; a double-quoted word may hold spaces and \" escapes.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::vector<bool>& quoted, std::string& error)
{
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        // '#' opens a comment at the start of a line or as a word of its own; "#ID" is a target.
        if (line[i] == '#' && (words.empty() || i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t'))
            break;
        // Quotes count only where a word begins: a"b stays one plain word, while "a"b gives two
        // words, since the closing quote ends the first without a space.
        if (line[i] == '"') {
            std::string word;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    word += line[i + 1];
                    i += 2;
                    continue;
                }
                if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                word += line[i++];
            }
            if (!closed) {
                error = "unclosed quote";
                return false;
            }
            words.push_back(word);
            // Every push to words has its push here, so that quoted[i] speaks of words[i].
            quoted.push_back(true);
            continue;
        }
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        words.push_back(line.substr(start, i - start));
        quoted.push_back(false);
    }
    return true;
}

// The whole text must be a number: "3s" is refused because strtod stops at the s. On failure `out`
// may already be overwritten.
bool parseNumber(const std::string& text, double& out)
{
    // strtod reads nothing from an empty text and leaves `end` at its terminator, which would pass
    // the test below as 0. This is also what refuses "10,".
    if (text.empty())
        return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end && *end == '\0';
}

// Cuts at the first comma, so "10,20,30" fails on "20,30" as its second number. `x` may be set
// even when `y` then fails.
bool parsePoint(const std::string& text, double& x, double& y)
{
    auto comma = text.find(',');
    return comma != std::string::npos && parseNumber(text.substr(0, comma), x) &&
           parseNumber(text.substr(comma + 1), y);
}

// The quoted case comes first, so "#menu" or "10,20" in quotes is looked for as text on screen,
// not taken as an identifier or a point.
bool parseTarget(const std::string& word, bool isQuoted, TourStep& step)
{
    if (isQuoted) {
        step.target = TourStep::Target::Text;
        step.text = word;
        return true;
    }
    if (word.size() > 1 && word[0] == '#') {
        step.target = TourStep::Target::Identifier;
        step.text = word.substr(1);
        return true;
    }
    if (parsePoint(word, step.x, step.y)) {
        step.target = TourStep::Target::Point;
        return true;
    }
    return false;
}

// "YYYY-MM-DD" and "HH:MM" as a moment in UTC; false for anything else or a day that does not exist.
bool parseMoment(const std::string& day, const std::string& time, double& out)
{
    int year = 0, month = 0, date = 0, hour = 0, minute = 0;
    char tail = 0;
    // The %c after the last number must find nothing: a leftover character would raise the count
    // to 4 or 3 and the text is refused.
    if (day.size() != 10 || time.size() != 5 ||
        std::sscanf(day.c_str(), "%4d-%2d-%2d%c", &year, &month, &date, &tail) != 3 ||
        std::sscanf(time.c_str(), "%2d:%2d%c", &hour, &minute, &tail) != 2)
        return false;
    // %d also reads a sign, so "-1:30" has the right length and reaches this check with hour -1.
    if (year < 1970 || month < 1 || month > 12 || date < 1 || date > 31 || hour > 23 || minute > 59 || hour < 0 ||
        minute < 0)
        return false;
    std::tm parts{};
    // tm counts years from 1900 and months from 0: 2024-03-05 becomes 124, 2 and 5.
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = date;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    // Read as UTC, whatever the machine's time zone. From 1970 on no real moment is -1, so that
    // value can only mean failure.
    const std::time_t moment = timegm(&parts);
    std::tm back{};
    // (timegm rolls 31 April over into May: such a day is refused)
    if (moment == static_cast<std::time_t>(-1) || !gmtime_r(&moment, &back) || back.tm_mday != date ||
        back.tm_mon != month - 1)
        return false;
    out = static_cast<double>(moment);
    return true;
}

} // namespace

// Looking at the first step is enough, since parseTour refuses a clock step anywhere else.
std::optional<double> tourClockStart(const std::vector<TourStep>& steps)
{
    if (!steps.empty() && steps.front().kind == TourStep::Kind::Clock)
        return steps.front().at;
    return std::nullopt;
}

std::optional<std::vector<TourStep>> parseTour(const std::string& script, std::string& error)
{
    std::vector<TourStep> steps;
    std::istringstream in(script);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in an error is the line's number in the
        // script.
        ++number;
        std::vector<std::string> words;
        std::vector<bool> quoted;
        std::string why;
        // Every refusal leaves through here; the steps gathered so far are dropped with it.
        // `error` is written only on failure.
        auto fail = [&](const std::string& message) {
            error = "line " + std::to_string(number) + ": " + message;
            return std::nullopt;
        };
        if (!splitWords(line, words, quoted, why))
            return fail(why);
        if (words.empty())
            continue;
        TourStep step;
        step.line = number;
        const std::string& verb = words[0];
        const size_t args = words.size() - 1;
        if (verb == "wait") {
            step.kind = TourStep::Kind::Wait;
            // The count of words is tested before words[1] is read, as in the branches below: a
            // lone "wait" has no words[1].
            if (args != 1 || !parseNumber(words[1], step.seconds) || step.seconds < 0)
                return fail("wait takes a number of seconds");
        } else if (verb == "tap" || verb == "longpress") {
            step.kind = verb == "tap" ? TourStep::Kind::Tap : TourStep::Kind::LongPress;
            if (args != 1 || !parseTarget(words[1], quoted[1], step))
                return fail(verb + " takes \"TEXT\", #ID or X,Y");
        } else if (verb == "drag") {
            step.kind = TourStep::Kind::Drag;
            step.target = TourStep::Target::Point;
            // The default stands unless a third word overwrites it.
            step.seconds = 0.3;
            if ((args != 2 && args != 3) || !parsePoint(words[1], step.x, step.y) ||
                !parsePoint(words[2], step.x2, step.y2) || (args == 3 && !parseNumber(words[3], step.seconds)))
                return fail("drag takes X1,Y1 X2,Y2 [SECONDS]");
        } else if (verb == "swipeback") {
            step.kind = TourStep::Kind::SwipeBack;
            if (args != 0)
                return fail("swipeback takes nothing");
        } else if (verb == "type") {
            step.kind = TourStep::Kind::Type;
            if (args != 1 || !quoted[1])
                return fail("type takes one quoted text");
            step.text = words[1];
        } else if (verb == "expect") {
            step.kind = TourStep::Kind::Expect;
            // Without a number step.count keeps its -1, and one view with the text is enough; a
            // given 0 asks that none shows it. The bounds come before the cast, so 1e12 is refused
            // unconverted, and 2.5 fails because it differs from 2.
            double count = 0;
            if ((args != 1 && args != 2) || !quoted[1] ||
                (args == 2 && (quoted[2] || !parseNumber(words[2], count) || count < 0 || count > 1000 ||
                               count != static_cast<int>(count))))
                return fail("expect takes one quoted text and a number of views");
            step.text = words[1];
            if (args == 2)
                step.count = static_cast<int>(count);
        } else if (verb == "waitfor") {
            step.kind = TourStep::Kind::WaitFor;
            step.seconds = 10;
            if ((args != 1 && args != 2) || !quoted[1] ||
                (args == 2 && (!parseNumber(words[2], step.seconds) || step.seconds <= 0)))
                return fail("waitfor takes one quoted text and a number of seconds");
            step.text = words[1];
        } else if (verb == "settle") {
            step.kind = TourStep::Kind::Settle;
            step.seconds = 60;
            if (args > 1 || (args == 1 && (!parseNumber(words[1], step.seconds) || step.seconds <= 0)))
                return fail("settle takes a number of seconds");
        } else if (verb == "quiet") {
            step.kind = TourStep::Kind::Quiet;
            step.seconds = 60;
            if (args > 1 || (args == 1 && (!parseNumber(words[1], step.seconds) || step.seconds <= 0)))
                return fail("quiet takes a number of seconds");
        } else if (verb == "fault") {
            step.kind = TourStep::Kind::Fault;
            // -1 marks that no delay was given. A negative number in the script is refused, so it
            // cannot be mistaken for that mark.
            step.seconds = -1;
            if ((args != 1 && args != 2) || quoted[1] ||
                (args == 2 && (!parseNumber(words[2], step.seconds) || step.seconds < 0)))
                return fail("fault takes KIND[:PATH] and a number of seconds");
            // Kind and path stay one text here; the runner hands it whole to its fault switch.
            step.text = words[1];
        } else if (verb == "clear") {
            step.kind = TourStep::Kind::Clear;
            if (args != 0)
                return fail("clear takes nothing");
        } else if (verb == "return") {
            step.kind = TourStep::Kind::Return;
            if (args != 0)
                return fail("return takes nothing");
        } else if (verb == "memorywarning") {
            step.kind = TourStep::Kind::MemoryWarning;
            if (args != 0)
                return fail("memorywarning takes nothing");
        } else if (verb == "clock") {
            step.kind = TourStep::Kind::Clock;
            if (args != 2 || quoted[1] || quoted[2] || !parseMoment(words[1], words[2], step.at))
                return fail("clock takes a moment YYYY-MM-DD HH:MM (UTC)");
            // `steps` holds only the steps before this one, so comments and blank lines may stand
            // above the clock.
            if (!steps.empty())
                return fail("clock must be the tour's first step");
        } else if (verb == "relaunch") {
            step.kind = TourStep::Kind::Relaunch;
            if (args != 0)
                return fail("relaunch takes nothing");
        } else if (verb == "shot") {
            step.kind = TourStep::Kind::Shot;
            if (args != 1 || quoted[1])
                return fail("shot takes a name");
            // The name becomes a file name in the shots folder, so '/' and '.' are kept out of it.
            // The cast is needed because isalnum is undefined for negative char values.
            for (char c : words[1]) {
                if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'))
                    return fail("a shot name uses letters, digits, '-' and '_' only");
            }
            step.text = words[1];
        } else {
            return fail("unknown step \"" + verb + "\"");
        }
        steps.push_back(step);
    }
    // A script without steps gives an empty list, which is not an error.
    return steps;
}
