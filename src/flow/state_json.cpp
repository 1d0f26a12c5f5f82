// SPDX-License-Identifier: GPL-2.0-or-later
#include "flow/state_json.h"

#include <array>
#include <cstdint>
#include <sstream>
#include <string>

#include "core/game_state.h"
#include "platform/pc/rom_fonts.h"
#include "text/text.h"

namespace {

// A small writer for one flat JSON object; keys come in the order written.
class JsonObject {
public:
    // The opening brace is written here and the closing one by Done, so the text is valid JSON
    // only after Done.
    JsonObject() { out_ << '{'; }

    template <typename T>
    void Number(const char* key, T value) {
        Key(key);
        // The cast makes even a character-sized integer print as a number instead of a character.
        out_ << static_cast<long>(value);
    }

    void Text(const char* key, const std::string& value) {
        Key(key);
        Quoted(value);
    }

    // A 1-based array, written from its element 1.
    template <typename Array>
    void OneBased(const char* key, const Array& values) {
        Key(key);
        out_ << '[';
        // Element 0 is skipped, so stored values 0, 5, 6, 7 come out as [5,6,7]. An array with
        // nothing past element 0 gives [].
        for (std::size_t i = 1; i < values.size(); ++i) {
            if (i > 1) out_ << ',';
            out_ << static_cast<long>(values[i]);
        }
        out_ << ']';
    }

    // The text goes in as it is, so the caller must pass one complete JSON value with its strings
    // already escaped.
    void Raw(const char* key, const std::string& json) {
        Key(key);
        out_ << json;
    }

    // Call this once, as the last step: the brace goes into the stream itself, and a second call
    // would add another.
    std::string Done() {
        out_ << '}';
        return out_.str();
    }

    // Static, so that the menu item writer can quote strings inside an array it builds by itself.
    static std::string QuotedText(const std::string& value) {
        std::ostringstream o;
        o << '"';
        // The bytes are read as unsigned. With a signed char, a byte from 0x80 up would be
        // negative and index outside the hex digits below.
        for (unsigned char c : value) {
            if (c == '"' || c == '\\') {
                o << '\\' << c;
            } else if (c < 0x20 || c >= 0x7F) {
                static const char* hex = "0123456789abcdef";
                o << "\\u00" << hex[c >> 4] << hex[c & 15];
            } else {
                o << c;
            }
        }
        o << '"';
        return o.str();
    }

private:
    // Writes the comma that separates a pair from the one before it, so every value writer must
    // start here. The key is not escaped; the keys used are C++ field names, which need none.
    void Key(const char* key) {
        if (!first_) out_ << ',';
        first_ = false;
        out_ << '"' << key << "\":";
    }
    void Quoted(const std::string& value) { out_ << QuotedText(value); }

    std::ostringstream out_;
    bool first_ = true;
};

// How each kind of field is written. The overload is chosen by the field's
// type, so a field is named once, in the table below.
void Write(JsonObject& j, const char* key, i16 value) { j.Number(key, value); }
void Write(JsonObject& j, const char* key, const std::string& value) { j.Text(key, value); }

template <std::size_t N>
void Write(JsonObject& j, const char* key, const std::array<i16, N>& values) {
    j.OneBased(key, values);
}

// The members are listed by hand, so one added to GameOptions does not reach the JSON until it is
// added here too.
void Write(JsonObject& j, const char* key, const GameOptions& o) {
    std::ostringstream s;
    s << "{\"islands\":" << o.islands << ",\"mineSweeping\":" << o.mineSweeping
      << ",\"submergeSubmarine\":" << o.submergeSubmarine << ",\"moveSpyShip\":" << o.moveSpyShip << '}';
    j.Raw(key, s.str());
}

// The outer list starts at side 1, but columns and rows are written from index 0, unlike the
// arrays that go through OneBased. The cell grids[2][5][7] is therefore found at [1][5][7] in the
// JSON.
void Write(JsonObject& j, const char* key, const std::array<Grid, 3>& grids) {
    std::ostringstream s;
    s << '[';
    for (int side = 1; side <= 2; ++side) {
        if (side > 1) s << ',';
        s << '[';
        for (int c = 0; c <= 16; ++c) {
            if (c > 0) s << ',';
            s << '[';
            for (int r = 0; r <= 20; ++r) s << (r > 0 ? "," : "") << grids[side][c][r];
            s << ']';
        }
        s << ']';
    }
    s << ']';
    j.Raw(key, s.str());
}

// Per side 1 and 2, the six figures 1..6.
void Write(JsonObject& j, const char* key, const std::array<Array1<i16, 6>, 3>& cache) {
    // Both indexes move down by one in the JSON: cache[2][3] is found at [1][2].
    std::ostringstream s;
    s << '[';
    for (int side = 1; side <= 2; ++side) {
        s << (side > 1 ? "," : "") << '[';
        for (int f = 1; f <= 6; ++f) s << (f > 1 ? "," : "") << cache[side][f];
        s << ']';
    }
    s << ']';
    j.Raw(key, s.str());
}

// All eight slots are written, whatever pendingMineCount says, so a reader has to use that count
// to tell how many are in use.
void Write(JsonObject& j, const char* key, const Array1<PendingMine, 8>& mines) {
    std::ostringstream s;
    s << '[';
    for (int i = 1; i <= 8; ++i) {
        const PendingMine& m = mines[i];
        s << (i > 1 ? "," : "") << "{\"col\":" << m.col << ",\"row\":" << m.row << ",\"mine\":" << m.mine << '}';
    }
    s << ']';
    j.Raw(key, s.str());
}

// Colours count from 0, so a position in the list is the palette entry itself. With the default
// table, entry 0 reads [0,0,42].
void Write(JsonObject& j, const char* key, const ColourTable& table) {
    std::ostringstream s;
    s << '[';
    for (int k = 0; k < 16; ++k)
        s << (k > 0 ? "," : "") << '[' << table[k].red << ',' << table[k].green << ',' << table[k].blue << ']';
    s << ']';
    j.Raw(key, s.str());
}

// The strings are escaped one by one here, because Raw adds the finished list unchanged. Empty
// items stay in as "" and keep the later ones in their places.
void Write(JsonObject& j, const char* key, const Array1<std::string, 10>& items) {
    std::ostringstream s;
    s << '[';
    for (int i = 1; i <= 10; ++i) s << (i > 1 ? "," : "") << JsonObject::QuotedText(items[i]);
    s << ']';
    j.Raw(key, s.str());
}

// Fonts are references; the state names them instead.
void Write(JsonObject& j, const char* key, const std::uint8_t* font) {
    std::string name = "other";
    // A null font gives an empty name, while "other" remains for a pointer that matches none of
    // the known fonts.
    if (font == nullptr) {
        name = "";
    } else if (font == RomFont8x16) {
        name = "ROM8X16";
    } else {
        // The bank holds FontCount fonts of FontBytes each, in the order of FontNames. Only a
        // pointer to the very start of a font matches; one into the middle is reported as "other".
        const std::uint8_t* bank = gs.FontBank.data();
        for (int i = 0; i < FontCount; ++i)
            if (font == bank + i * FontBytes) name = FontNames[static_cast<std::size_t>(i)];
    }
    j.Text(key, name);
}

// One row of the table below. A plain function pointer is enough because the lambdas in
// STATE_FIELD capture nothing: they reach the game state through the global gs and take the rest
// as arguments.
struct StateField {
    const char* key;
    void (*write)(JsonObject& j, const char* key);
};

// The key is the field's own name.
#define STATE_FIELD(name) StateField{#name, [](JsonObject& j, const char* key) { Write(j, key, gs.name); }}

// Every field of GameState in its declared order, but the large buffers
// (spyShipBackground, objectBackground, ImageBank, FontBank and the two
// screen saves). tests/game/state_json_test.cpp holds the two to each other.
const StateField StateFields[] = {
    STATE_FIELD(grids),
    STATE_FIELD(optionSettings),
    STATE_FIELD(gameOptions),
    STATE_FIELD(soundOn),
    STATE_FIELD(soundLabel),

    STATE_FIELD(turn),
    STATE_FIELD(shotsTaken),
    STATE_FIELD(playerShotsPerTurn),
    STATE_FIELD(computerShotsPerTurn),
    STATE_FIELD(playerSinks),
    STATE_FIELD(computerSinks),
    STATE_FIELD(playerHits),
    STATE_FIELD(playerMisses),
    STATE_FIELD(computerHits),
    STATE_FIELD(computerMisses),
    STATE_FIELD(computerShipDamage),
    STATE_FIELD(playerShipDamage),
    STATE_FIELD(panelCache),
    STATE_FIELD(shipSize),

    STATE_FIELD(computerShipX),
    STATE_FIELD(computerShipY),
    STATE_FIELD(computerShipVertical),
    STATE_FIELD(computerMineX),
    STATE_FIELD(computerMineY),
    STATE_FIELD(playerMineX),
    STATE_FIELD(playerMineY),
    STATE_FIELD(submarineX),
    STATE_FIELD(submarineY),
    STATE_FIELD(submarineOrientation),
    STATE_FIELD(spyShipX),
    STATE_FIELD(spyShipY),
    STATE_FIELD(spyShipOrientation),
    STATE_FIELD(sweepFrameX),
    STATE_FIELD(sweepFrameY),

    STATE_FIELD(currentItem),
    STATE_FIELD(orientation),
    STATE_FIELD(side),
    STATE_FIELD(originX),
    STATE_FIELD(originY),
    STATE_FIELD(maxX),
    STATE_FIELD(maxY),
    STATE_FIELD(itemX),
    STATE_FIELD(itemY),
    STATE_FIELD(imageWidth),
    STATE_FIELD(imageHeight),
    STATE_FIELD(extentCols),
    STATE_FIELD(extentRows),
    STATE_FIELD(col),
    STATE_FIELD(row),
    STATE_FIELD(placementBlocked),
    STATE_FIELD(pendingMineCount),
    STATE_FIELD(pendingMines),

    STATE_FIELD(aimX),
    STATE_FIELD(aimY),
    STATE_FIELD(targetOriginX),
    STATE_FIELD(targetOriginY),

    STATE_FIELD(screenPhase),
    STATE_FIELD(helpPanelMode),
    STATE_FIELD(restartRequested),
    STATE_FIELD(startupDone),
    STATE_FIELD(targetCursorActive),
    STATE_FIELD(submarineSubmerged),
    STATE_FIELD(movingSpyShip),
    STATE_FIELD(helpShowsSubmerge),
    STATE_FIELD(helpShowsMoveSpy),
    STATE_FIELD(sweepMode),
    STATE_FIELD(highScoreMade),
    STATE_FIELD(newHighScoreRank),

    STATE_FIELD(searchPattern),
    STATE_FIELD(searchStartCol),
    STATE_FIELD(searchStartRow),
    STATE_FIELD(searchStepCol),
    STATE_FIELD(searchStepRow),
    STATE_FIELD(lastSearchCol),
    STATE_FIELD(lastSearchRow),
    STATE_FIELD(searchStarted),
    STATE_FIELD(targetFound),
    STATE_FIELD(huntedClass),
    STATE_FIELD(previousCol),
    STATE_FIELD(previousRow),
    STATE_FIELD(spiralLeg),
    STATE_FIELD(spiralLength),
    STATE_FIELD(spiralSteps),
    STATE_FIELD(lastShotHit),
    STATE_FIELD(trackDirection),
    STATE_FIELD(lastHitCol),
    STATE_FIELD(lastHitRow),

    STATE_FIELD(mouseButtons),
    STATE_FIELD(mouseX),
    STATE_FIELD(mouseY),
    STATE_FIELD(lastKey),
    STATE_FIELD(currentFont),
    STATE_FIELD(romFont),
    STATE_FIELD(playerName),
    STATE_FIELD(titleText),
    STATE_FIELD(versionText),
    STATE_FIELD(authorCredit),
    STATE_FIELD(makerCredit),
    STATE_FIELD(datedCredit),
    STATE_FIELD(menuTitle),
    STATE_FIELD(menuItems),
    STATE_FIELD(menuMarks),
    STATE_FIELD(mouseSensitivity),

    STATE_FIELD(defaultColours),
    STATE_FIELD(currentColours),
    STATE_FIELD(splashColours),
};

#undef STATE_FIELD

}  // namespace

// Reads the state as it stands at the moment of the call and changes nothing in it. Each call
// builds its own JsonObject, so the comma handling starts afresh, and the keys follow the order of
// the table. The program's entry registers this function as the state writer.
std::string GameStateJson() {
    JsonObject j;
    for (const StateField& field : StateFields) field.write(j, field.key);
    return j.Done();
}
