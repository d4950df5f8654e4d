/*
 * Checks how script text is split into words, raw remainders and numbered lines, without an
 * engine. SplitLine handles one line and keeps both its words and its text, from which RestAfter
 * and Before cut pieces; Parse applies the same rules to a whole script and drops lines with
 * nothing to run.
 */
#include "game/runner/ScenarioScript.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Words(const game::ScenarioLine& line) {
    std::vector<std::string> out;
    for (auto& w : line.words) out.push_back(w.text);
    return out;
}

using Texts = std::vector<std::string>;

TEST(ScenarioScript, SplitsWordsQuotesAndComments) {
    struct Case {
        const char* line;
        Texts words;
    };
    // An empty pair of quotes still makes a word, so an empty key can be written. A `#` starts a
    // comment only where a word could begin.
    for (const Case& c : {Case{"expect scene MainScene", {"expect", "scene", "MainScene"}},
                          Case{"  pref\t\"Agree to the privacy policy\"  text Agreed ", {"pref", "Agree to the privacy policy", "text", "Agreed"}},
                          Case{"pref \"\" int 1", {"pref", "", "int", "1"}},
                          Case{"run 2 # wait for the fade", {"run", "2"}},
                          Case{"run 2 #", {"run", "2"}},
                          Case{"key R#1", {"key", "R#1"}},  // '#' inside a word is no comment
                          Case{"# a whole comment line", {}},
                          Case{"   ", {}}}) {
        EXPECT_EQ(Words(game::SplitLine(c.line, 1)), c.words) << c.line;
    }
}

TEST(ScenarioScript, RestIsTheRawLineAfterAWord) {
    auto line = game::SplitLine("send callChannel   {\"SCIauthor\": \"A B\", \"c\": \"#f\"} # kept\r", 3);
    // Word indexes start at 0, so this is what follows callChannel. Quotes and `#` stay because
    // the remainder is raw, but the carriage return is removed.
    EXPECT_EQ(line.RestAfter(1), "{\"SCIauthor\": \"A B\", \"c\": \"#f\"} # kept");
    EXPECT_EQ(game::SplitLine("host answer M callMsg", 1).RestAfter(3), "");
    // The quotes of a quoted word are not part of what follows it.
    EXPECT_EQ(game::SplitLine("text \"/UI/My Label\" Hello  world", 1).RestAfter(1), "Hello  world");
}

TEST(ScenarioScript, AFaultyQuoteKeepsTheWordsBeforeIt) {
    // The split gives up at the fault, but a command whose rest starts earlier can still use it.
    auto line = game::SplitLine("send callMsg {\"a\": \"b c\"}", 1);
    EXPECT_EQ(Words(line), (Texts{"send", "callMsg", "{\"a\":"}));
    EXPECT_FALSE(line.error.empty());
    EXPECT_EQ(line.RestAfter(1), "{\"a\": \"b c\"}");

    auto open = game::SplitLine("expect text \"/UI/Label Hello", 1);
    EXPECT_EQ(open.error, "unterminated quote");
    EXPECT_EQ(Words(open), (Texts{"expect", "text"}));
}

TEST(ScenarioScript, CutsALineBeforeAWord) {
    auto line = game::SplitLine("until log loaded  within 5", 1);
    // Word 3 is `within`; the cut also drops the two spaces before it.
    auto cut = line.Before(3);
    EXPECT_EQ(cut.text, "until log loaded");
    EXPECT_EQ(Words(cut), (Texts{"until", "log", "loaded"}));
    EXPECT_EQ(cut.RestAfter(1), "loaded");
}

TEST(ScenarioScript, KeepsLineNumbersOfTheFile) {
    auto script = game::ScenarioScript::Parse("# set-up\n\nstart\r\n  \nexpect scene A\n\"open\n");
    // The line with the open quote stays although it has no words, so that its error can be
    // reported under its number.
    ASSERT_EQ(script.lines.size(), 3u);
    EXPECT_EQ(script.lines[0].number, 3);
    EXPECT_EQ(script.lines[0].text, "start");
    EXPECT_EQ(script.lines[1].number, 5);
    EXPECT_EQ(script.lines[2].number, 6);
    EXPECT_TRUE(script.lines[2].words.empty());
    EXPECT_EQ(script.lines[2].error, "unterminated quote");
}

}  // namespace
