// SPDX-License-Identifier: GPL-2.0-or-later
// The state writer follows the state record: every field of GameState is
// written, in the order it is declared, except the large buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "flow/state_json.h"
#include "support/json_reader.h"
#include "support/machine_fixture.h"

namespace {

// Pictures, fonts and saved screen areas: bulk bytes that the state leaves out.
const std::set<std::string> BuffersLeftOut = {"spyShipBackground", "objectBackground", "ImageBank",
                                              "FontBank",          "leftScreenSave",   "rightScreenSave"};

// The field names of struct GameState, in declaration order, read from its header.
std::vector<std::string> DeclaredFields() {
    // The header is read from the source tree while the test runs. If it cannot be opened, the
    // text is empty, the struct is not found and an empty list comes back, which the caller
    // rejects.
    std::ifstream in(std::string(DRMVL_SOURCE_DIR) + "/src/core/game_state.h");
    std::stringstream text;
    text << in.rdbuf();
    const std::string header = text.str();
    const auto begin = header.find("struct GameState {");
    // The struct ends at the first closing brace at the start of a line; indented braces inside it
    // do not match.
    const auto end = header.find("\n};", begin);
    if (begin == std::string::npos || end == std::string::npos) return {};
    std::istringstream body(header.substr(begin, end - begin));
    // Takes the word before an optional {} or = initialiser and the final semicolon, so "int aimX
    // = 477;" gives aimX. It yields at most one name a line, so each field needs a line of its
    // own.
    const std::regex field(R"((\w+)\s*(\{\}|=[^;]*)?;\s*$)");
    std::vector<std::string> names;
    std::string line;
    std::getline(body, line);  // the struct's own line
    while (std::getline(body, line)) {
        // The comment has to go first, because the pattern wants the semicolon at the end of the
        // line.
        line = line.substr(0, line.find("//"));
        std::smatch m;
        if (std::regex_search(line, m, field)) names.push_back(m[1]);
    }
    return names;
}

// The top-level keys of a JSON object, in the order they are written.
std::vector<std::string> TopLevelKeys(const std::string& json) {
    std::vector<std::string> keys;
    int depth = 0;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"') {
            std::string s;
            // Strings are consumed whole, so brackets and colons inside them affect neither the
            // depth nor the keys.
            for (++i; i < json.size() && json[i] != '"'; ++i) {
                // Steps over the backslash, so an escaped quote is kept as text and does not end
                // the string.
                if (json[i] == '\\') ++i;
                s += json[i];
            }
            // A string is a key only if a colon follows its closing quote directly; a blank
            // between them would hide the key.
            if (depth == 1 && i + 1 < json.size() && json[i + 1] == ':') keys.push_back(s);
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return keys;
}

class StateJson : public MachineTest {};

TEST_F(StateJson, WritesEveryFieldOfTheStateRecordInItsOrder) {
    const std::vector<std::string> declared = DeclaredFields();
    ASSERT_GT(declared.size(), 100u) << "the field list of GameState could not be read";
    for (const std::string& buffer : BuffersLeftOut)
        EXPECT_NE(std::find(declared.begin(), declared.end(), buffer), declared.end())
            << buffer << " is no longer a field; take it off the list of buffers left out";

    const std::string json = GameStateJson();
    Json parsed;
    std::string error;
    ASSERT_TRUE(ParseJson(json, parsed, error)) << error;
    const std::vector<std::string> keys = TopLevelKeys(json);

    std::vector<std::string> expected;
    for (const std::string& name : declared)
        if (!BuffersLeftOut.count(name)) expected.push_back(name);
    // Keys that are not expected fields are dropped before the comparison, so extra entries in the
    // JSON do not fail the test. A field written twice still does.
    std::vector<std::string> written;
    for (const std::string& key : keys)
        if (std::find(expected.begin(), expected.end(), key) != expected.end()) written.push_back(key);
    for (const std::string& name : expected)
        EXPECT_TRUE(parsed.Has(name)) << "GameState." << name << " is missing from the state JSON";
    EXPECT_EQ(written, expected) << "the state JSON writes the fields in another order than GameState declares them";
}

TEST(StateJsonKeys, ReadsOnlyTheTopLevel) {
    // Here c is at depth 2 and e at depth 3, so both are passed over, and "g" is a value with no
    // colon after it.
    EXPECT_EQ(TopLevelKeys(R"({"a":1,"b":{"c":"x:\"y"},"d":[{"e":2}],"f":"g"})"),
              (std::vector<std::string>{"a", "b", "d", "f"}));
}

}  // namespace
