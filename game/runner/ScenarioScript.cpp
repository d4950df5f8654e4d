/*
 * Turns scenario text into numbered lines of words, keeping each word's offsets so that commands
 * can later cut the raw text exactly. Both Parse overloads feed SplitLine one line at a time, and
 * the begin and end it records are what RestAfter and Before cut by.
 */
#include "game/runner/ScenarioScript.h"

#include <algorithm>
#include <sstream>

namespace game {
namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t'; }
}  // namespace

// Throws std::out_of_range when there is no word `i`.
std::string ScenarioLine::RestAfter(size_t i) const {
    size_t from = words.at(i).end;
    while (from < text.size() && IsSpace(text[from])) ++from;
    return text.substr(from);
}

ScenarioLine ScenarioLine::Before(size_t i) const {
    ScenarioLine cut = *this;
    cut.words.resize(std::min(i, words.size()));
    cut.text = text.substr(0, i < words.size() ? words[i].begin : text.size());
    while (!cut.text.empty() && IsSpace(cut.text.back())) cut.text.pop_back();
    // An error lies behind the last kept word, so a cut at an existing word leaves the fault
    // outside.
    if (i < words.size()) cut.error.clear();
    return cut;
}

ScenarioLine SplitLine(std::string_view text, int number) {
    ScenarioLine line;
    line.number = number;
    line.text = std::string(text);
    // std::getline leaves the '\r' of a CRLF file, which IsSpace does not count, so it would stick
    // to the last word.
    if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
    const std::string& s = line.text;
    size_t at = 0;
    while (true) {
        while (at < s.size() && IsSpace(s[at])) ++at;
        // '#' is tested only where a word starts, so `a#b` stays one word.
        if (at >= s.size() || s[at] == '#') break;
        ScenarioWord word;
        // For `a "b c"` the second word has text `b c`, begin 2 and end 7.
        word.begin = at;
        if (s[at] == '"') {
            size_t close = s.find('"', at + 1);
            if (close == std::string::npos) {
                line.error = "unterminated quote";
                break;
            }
            word.text = s.substr(at + 1, close - at - 1);
            at = close + 1;
            if (at < s.size() && !IsSpace(s[at])) {
                line.error = "a quoted word must end at a space";
                break;
            }
        } else {
            size_t end = at;
            while (end < s.size() && !IsSpace(s[end])) ++end;
            word.text = s.substr(at, end - at);
            at = end;
        }
        word.end = at;
        line.words.push_back(std::move(word));
    }
    return line;
}

ScenarioScript ScenarioScript::Parse(std::istream& in) {
    ScenarioScript script;
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counted before the filter below, so skipped lines still take a number.
        ScenarioLine line = SplitLine(raw, ++number);
        if (!line.words.empty() || !line.error.empty()) script.lines.push_back(std::move(line));
    }
    return script;
}

ScenarioScript ScenarioScript::Parse(std::string_view text) {
    std::istringstream in{std::string(text)};
    return Parse(in);
}

}  // namespace game
