#pragma once
// A scenario script split into lines and words. Words are separated by spaces; a word in double
// quotes may hold spaces; an unquoted word starting with '#' ends the words of its line (a
// comment). Commands that take "the rest" read it from the raw line after a given word, as it
// stands, so texts and JSON payloads keep their spaces, quotes and '#'.
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct ScenarioWord {
    std::string text;
    size_t begin = 0;  // offset in the raw line of the word (of its opening quote)
    size_t end = 0;    // offset just past the word (past its closing quote)
};

struct ScenarioLine {
    int number = 0;        // 1-based line number in the file
    std::string text;      // the raw line, without its line break
    std::vector<ScenarioWord> words;
    // Why the words stop early (an unterminated quote); empty when the whole line split. The
    // words before the fault are kept: a command whose rest starts before it is still fine.
    std::string error;

    size_t size() const { return words.size(); }
    const std::string& word(size_t i) const { return words.at(i).text; }
    // Everything after word `i` up to the end of the line, without the spaces that separate it
    // from that word; empty when nothing follows.
    std::string RestAfter(size_t i) const;
    // The line cut just before word `i`: the words and the raw text up to there.
    ScenarioLine Before(size_t i) const;
};

// Splits one raw line. A blank line or a comment line has no words.
ScenarioLine SplitLine(std::string_view text, int number);

struct ScenarioScript {
    // Lines with words (or with an error) only; blank and comment lines are skipped.
    std::vector<ScenarioLine> lines;

    static ScenarioScript Parse(std::istream& in);
    static ScenarioScript Parse(std::string_view text);
};

}  // namespace game
