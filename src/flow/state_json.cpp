#include "flow/state_json.h"

#include <sstream>
#include <string>

#include "core/game_state.h"
#include "text/text.h"
#include "platform/pc/rom_fonts.h"

namespace {

// A small writer for one flat JSON object; keys come in the order written.
class JsonObject {
public:
    JsonObject() { out_ << '{'; }

    template <typename T>
    void Number(const char* key, T value) {
        Key(key);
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
        for (std::size_t i = 1; i < values.size(); ++i) {
            if (i > 1) out_ << ',';
            out_ << static_cast<long>(values[i]);
        }
        out_ << ']';
    }

    void Raw(const char* key, const std::string& json) {
        Key(key);
        out_ << json;
    }

    std::string Done() {
        out_ << '}';
        return out_.str();
    }

    static std::string QuotedText(const std::string& value) {
        std::ostringstream o;
        o << '"';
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
    void Key(const char* key) {
        if (!first_) out_ << ',';
        first_ = false;
        out_ << '"' << key << "\":";
    }
    void Quoted(const std::string& value) { out_ << QuotedText(value); }

    std::ostringstream out_;
    bool first_ = true;
};

std::string Options(const GameOptions& o) {
    std::ostringstream s;
    s << "{\"islands\":" << o.islands << ",\"mineSweeping\":" << o.mineSweeping
      << ",\"submergeSubmarine\":" << o.submergeSubmarine << ",\"moveSpyShip\":" << o.moveSpyShip << '}';
    return s.str();
}

std::string Grids() {
    std::ostringstream s;
    s << '[';
    for (int side = 1; side <= 2; ++side) {
        if (side > 1) s << ',';
        s << '[';
        for (int c = 0; c <= 16; ++c) {
            if (c > 0) s << ',';
            s << '[';
            for (int r = 0; r <= 20; ++r) s << (r > 0 ? "," : "") << gs.grids[side][c][r];
            s << ']';
        }
        s << ']';
    }
    s << ']';
    return s.str();
}

std::string PanelCache() {
    std::ostringstream s;
    s << '[';
    for (int side = 1; side <= 2; ++side) {
        s << (side > 1 ? "," : "") << '[';
        for (int f = 1; f <= 6; ++f) s << (f > 1 ? "," : "") << gs.panelCache[side][f];
        s << ']';
    }
    s << ']';
    return s.str();
}

std::string PendingMines() {
    std::ostringstream s;
    s << '[';
    for (int i = 1; i <= 8; ++i) {
        const PendingMine& m = gs.pendingMines[i];
        s << (i > 1 ? "," : "") << "{\"col\":" << m.col << ",\"row\":" << m.row << ",\"mine\":" << m.mine << '}';
    }
    s << ']';
    return s.str();
}

std::string Colours(const ColourTable& table) {
    std::ostringstream s;
    s << '[';
    for (int k = 0; k < 16; ++k)
        s << (k > 0 ? "," : "") << '[' << table[k].red << ',' << table[k].green << ',' << table[k].blue << ']';
    s << ']';
    return s.str();
}

std::string MenuItems() {
    std::ostringstream s;
    s << '[';
    for (int i = 1; i <= 10; ++i) s << (i > 1 ? "," : "") << JsonObject::QuotedText(gs.menuItems[i]);
    s << ']';
    return s.str();
}

// Fonts are references; the state names them instead.
std::string FontName(const std::uint8_t* font) {
    if (font == nullptr) return "";
    if (font == RomFont8x16) return "ROM8X16";
    const std::uint8_t* bank = gs.FontBank.data();
    for (int i = 0; i < FontCount; ++i)
        if (font == bank + i * FontBytes) return FontNames[i];
    return "other";
}

}  // namespace

std::string GameStateJson() {
    JsonObject j;
    j.Raw("grids", Grids());
    j.Raw("optionSettings", Options(gs.optionSettings));
    j.Raw("gameOptions", Options(gs.gameOptions));
    j.Number("soundOn", gs.soundOn);
    j.Text("soundLabel", gs.soundLabel);

    j.Number("turn", gs.turn);
    j.Number("shotsTaken", gs.shotsTaken);
    j.Number("playerShotsPerTurn", gs.playerShotsPerTurn);
    j.Number("computerShotsPerTurn", gs.computerShotsPerTurn);
    j.Number("playerSinks", gs.playerSinks);
    j.Number("computerSinks", gs.computerSinks);
    j.Number("playerHits", gs.playerHits);
    j.Number("playerMisses", gs.playerMisses);
    j.Number("computerHits", gs.computerHits);
    j.Number("computerMisses", gs.computerMisses);
    j.OneBased("computerShipDamage", gs.computerShipDamage);
    j.OneBased("playerShipDamage", gs.playerShipDamage);
    j.Raw("panelCache", PanelCache());
    j.OneBased("shipSize", gs.shipSize);

    j.OneBased("computerShipX", gs.computerShipX);
    j.OneBased("computerShipY", gs.computerShipY);
    j.OneBased("computerShipVertical", gs.computerShipVertical);
    j.OneBased("computerMineX", gs.computerMineX);
    j.OneBased("computerMineY", gs.computerMineY);
    j.OneBased("playerMineX", gs.playerMineX);
    j.OneBased("playerMineY", gs.playerMineY);
    j.Number("submarineX", gs.submarineX);
    j.Number("submarineY", gs.submarineY);
    j.Number("submarineOrientation", gs.submarineOrientation);
    j.Number("spyShipX", gs.spyShipX);
    j.Number("spyShipY", gs.spyShipY);
    j.Number("spyShipOrientation", gs.spyShipOrientation);
    j.Number("sweepFrameX", gs.sweepFrameX);
    j.Number("sweepFrameY", gs.sweepFrameY);

    j.Number("currentItem", gs.currentItem);
    j.Number("orientation", gs.orientation);
    j.Number("side", gs.side);
    j.Number("originX", gs.originX);
    j.Number("originY", gs.originY);
    j.Number("maxX", gs.maxX);
    j.Number("maxY", gs.maxY);
    j.Number("itemX", gs.itemX);
    j.Number("itemY", gs.itemY);
    j.Number("imageWidth", gs.imageWidth);
    j.Number("imageHeight", gs.imageHeight);
    j.Number("extentCols", gs.extentCols);
    j.Number("extentRows", gs.extentRows);
    j.Number("col", gs.col);
    j.Number("row", gs.row);
    j.Number("placementBlocked", gs.placementBlocked);
    j.Number("pendingMineCount", gs.pendingMineCount);
    j.Raw("pendingMines", PendingMines());

    j.Number("aimX", gs.aimX);
    j.Number("aimY", gs.aimY);
    j.Number("targetOriginX", gs.targetOriginX);
    j.Number("targetOriginY", gs.targetOriginY);

    j.Number("screenPhase", gs.screenPhase);
    j.Number("helpPanelMode", gs.helpPanelMode);
    j.Number("restartRequested", gs.restartRequested);
    j.Number("startupDone", gs.startupDone);
    j.Number("targetCursorActive", gs.targetCursorActive);
    j.Number("submarineSubmerged", gs.submarineSubmerged);
    j.Number("movingSpyShip", gs.movingSpyShip);
    j.Number("helpShowsSubmerge", gs.helpShowsSubmerge);
    j.Number("helpShowsMoveSpy", gs.helpShowsMoveSpy);
    j.Number("sweepMode", gs.sweepMode);
    j.Number("highScoreMade", gs.highScoreMade);
    j.Number("newHighScoreRank", gs.newHighScoreRank);

    j.Number("searchPattern", gs.searchPattern);
    j.Number("searchStartCol", gs.searchStartCol);
    j.Number("searchStartRow", gs.searchStartRow);
    j.Number("searchStepCol", gs.searchStepCol);
    j.Number("searchStepRow", gs.searchStepRow);
    j.Number("lastSearchCol", gs.lastSearchCol);
    j.Number("lastSearchRow", gs.lastSearchRow);
    j.Number("searchStarted", gs.searchStarted);
    j.Number("targetFound", gs.targetFound);
    j.Number("huntedClass", gs.huntedClass);
    j.Number("previousCol", gs.previousCol);
    j.Number("previousRow", gs.previousRow);
    j.Number("spiralLeg", gs.spiralLeg);
    j.OneBased("spiralLength", gs.spiralLength);
    j.OneBased("spiralSteps", gs.spiralSteps);
    j.OneBased("lastShotHit", gs.lastShotHit);
    j.OneBased("trackDirection", gs.trackDirection);
    j.OneBased("lastHitCol", gs.lastHitCol);
    j.OneBased("lastHitRow", gs.lastHitRow);

    j.Number("mouseButtons", gs.mouseButtons);
    j.Number("mouseX", gs.mouseX);
    j.Number("mouseY", gs.mouseY);
    j.Text("lastKey", gs.lastKey);
    j.Text("currentFont", FontName(gs.currentFont));
    j.Text("romFont", FontName(gs.romFont));
    j.Text("playerName", gs.playerName);
    j.Text("titleText", gs.titleText);
    j.Text("versionText", gs.versionText);
    j.Text("authorCredit", gs.authorCredit);
    j.Text("makerCredit", gs.makerCredit);
    j.Text("datedCredit", gs.datedCredit);
    j.Text("menuTitle", gs.menuTitle);
    j.Raw("menuItems", MenuItems());
    j.OneBased("menuMarks", gs.menuMarks);
    j.Number("mouseSensitivity", gs.mouseSensitivity);

    j.Raw("defaultColours", Colours(gs.defaultColours));
    j.Raw("currentColours", Colours(gs.currentColours));
    j.OneBased("splashColours", gs.splashColours);
    return j.Done();
}
