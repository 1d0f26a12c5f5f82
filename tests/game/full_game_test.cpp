// SPDX-License-Identifier: GPL-2.0-or-later
// Whole games in the headless game binary, driven through its script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_numbers.h"
#include "support/game_process.h"
#include "support/scripted_game.h"

namespace {

using scripted::Cell;
using Sounds = std::vector<std::string>;

// ---- The tones of the battle's sound effects ------------------------------------

// from, from + step, ... while not past to (step may be negative).
Sounds Sweep(int from, int to, int step, const std::string& ticks) {
    Sounds tones;
    for (int f = from; step > 0 ? f <= to : f >= to; f += step) tones.push_back("tone " + std::to_string(f) + " " + ticks);
    return tones;
}

Sounds Join(std::initializer_list<Sounds> parts) {
    Sounds all;
    for (const Sounds& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

const Sounds MissTone = Sweep(80, 37, -8, "0.3");
const Sounds MineBlastTone = Sweep(38, 237, 7, "0.2");
const Sounds MineFallTone = Sweep(180, 37, -9, "0.2");
const Sounds HitTone = Sweep(180, 337, 8, "0.3");
const Sounds SinkTone = Join({Sweep(82, 687, 32, "0.3"), Sweep(82, 687, 32, "0.3")});
const Sounds AimTone = {"tone 188 0.3", "tone 1978 0.2"};
const Sounds AimBlinkTone = {"tone 188 0.3", "tone 2000 0.2"};

bool StartsWith(const Sounds& log, std::size_t at, const Sounds& part) {
    if (log.size() < at + part.size()) return false;
    for (std::size_t i = 0; i < part.size(); ++i)
        if (log[at + i] != part[i]) return false;
    return true;
}

// The outcomes of the computer's shots read back from its sounds.
struct ComputerSounds {
    int misses = 0, hits = 0, mines = 0, sinks = 0;
    bool understood = true;
};

ComputerSounds ReadComputerShots(const Sounds& log, std::size_t at) {
    ComputerSounds out;
    const Sounds aiming = Join({AimTone, AimBlinkTone, AimBlinkTone});
    while (at < log.size()) {
        if (!StartsWith(log, at, aiming)) {
            out.understood = false;
            return out;
        }
        at += aiming.size();
        if (StartsWith(log, at, MissTone)) {
            ++out.misses;
            at += MissTone.size();
        } else if (StartsWith(log, at, Join({MineBlastTone, MineFallTone}))) {
            ++out.mines;
            at += MineBlastTone.size() + MineFallTone.size();
        } else if (StartsWith(log, at, HitTone)) {
            ++out.hits;
            at += HitTone.size();
            if (StartsWith(log, at, SinkTone)) {
                ++out.sinks;
                at += SinkTone.size();
            }
        } else {
            out.understood = false;
            return out;
        }
    }
    return out;
}

int SpentCells(const Json& state, int side) {
    int n = 0;
    for (int c = 1; c <= 15; ++c)
        for (int r = 1; r <= 19; ++r) n += Cell(state, side, c, r) == 9;
    return n;
}

int PlayerMinesLeft(const Json& state) {
    int n = 0;
    for (int c = 1; c <= 15; ++c)
        for (int r = 1; r <= 19; ++r) n += scripted::IsMine(Cell(state, 1, c, r));
    return n;
}

// ---- One battle, shot by shot, with everything that must hold between shots ----------

struct BattleRecord {
    Json last;
    int playerShots = 0;
    int playerTurns = 0;
    int computerTurns = 0;
    ComputerSounds computer;  // all computer shots heard
    int computerMinesHitSeen = 0;
};

// Fires at the cells in order, one each time it is the player's turn, until
// the game is over; checks the rules of turns and shots per turn on the way.
BattleRecord PlayBattle(GameProcess& game, Json state, const std::vector<std::pair<int, int>>& targets) {
    BattleRecord rec;
    int shotsThisTurn = 0;
    int perTurnAtStart = state["playerShotsPerTurn"].Int();
    game.SoundsAfterInput();
    for (const auto& [col, row] : targets) {
        if (scripted::GameOver(state)) break;
        const int code = Cell(state, 2, col, row);
        const Json before = state;
        scripted::FireAt(game, col, row);
        ++rec.playerShots;
        ++shotsThisTurn;
        const Sounds heard = game.SoundsAfterInput();
        state = game.StateAfterInput();

        // The player's own shot sounds as what it hit.
        Sounds own = MissTone;
        if (scripted::IsMine(code)) own = Join({MineBlastTone, MineFallTone});
        if (scripted::IsShip(code)) own = HitTone;
        if (state["playerSinks"].Int() > before["playerSinks"].Int()) own = Join({HitTone, SinkTone});
        EXPECT_TRUE(StartsWith(heard, 0, own)) << "player's shot at " << col << "," << row << " code " << code;
        if (state["playerSinks"].Int() == 8) break;  // the winning shot

        EXPECT_EQ(state["playerShotsPerTurn"].Int(), 1 + state["playerSinks"].Int());
        // The computer's shots follow at once, so the turn has passed if it fired.
        const int computerShotsBefore = before["computerHits"].Int() + before["computerMisses"].Int();
        const bool computerFired =
            state["turn"].Int() == 2 || state["computerHits"].Int() + state["computerMisses"].Int() > computerShotsBefore;
        if (!computerFired) {
            EXPECT_EQ(state["shotsTaken"].Int() - before["shotsTaken"].Int(),
                      1 + state["playerSinks"].Int() - before["playerSinks"].Int());
            continue;
        }
        // The turn passed: all shots used, or a mine ended it.
        if (!scripted::IsMine(code)) {
            EXPECT_EQ(shotsThisTurn, perTurnAtStart) << "player's turn " << rec.playerTurns + 1;
        }
        EXPECT_LE(shotsThisTurn, perTurnAtStart);
        ++rec.playerTurns;

        // The computer's turn, heard and counted.
        const int computerPerTurn = before["computerShotsPerTurn"].Int();
        const int minesBefore = PlayerMinesLeft(before);
        Sounds computerHeard(heard.begin() + static_cast<std::ptrdiff_t>(std::min(own.size(), heard.size())), heard.end());
        state = scripted::WaitForPlayerTurn(game, state);
        const Sounds rest = game.SoundsAfterInput();
        computerHeard.insert(computerHeard.end(), rest.begin(), rest.end());
        if (scripted::GameOver(state)) break;
        ++rec.computerTurns;
        const int computerShots = state["computerHits"].Int() + state["computerMisses"].Int() - computerShotsBefore;
        const bool hitMine = PlayerMinesLeft(state) < minesBefore;
        rec.computerMinesHitSeen += hitMine;
        if (!hitMine) {
            EXPECT_EQ(computerShots, computerPerTurn) << "computer's turn " << rec.computerTurns;
        }
        EXPECT_LE(computerShots, computerPerTurn);
        EXPECT_EQ(state["computerShotsPerTurn"].Int(), 1 + state["computerSinks"].Int());

        const ComputerSounds c = ReadComputerShots(computerHeard, 0);
        EXPECT_TRUE(c.understood) << "computer's turn " << rec.computerTurns;
        EXPECT_EQ(c.misses + c.hits + c.mines, computerShots);
        rec.computer.misses += c.misses;
        rec.computer.hits += c.hits;
        rec.computer.mines += c.mines;
        rec.computer.sinks += c.sinks;

        EXPECT_EQ(state["turn"].Int(), 1);
        EXPECT_EQ(state["shotsTaken"].Int(), 0);
        shotsThisTurn = 0;
        perTurnAtStart = state["playerShotsPerTurn"].Int();
    }
    rec.last = game.StateAfterInput();
    return rec;
}

Json StartBattle(GameProcess& game) {
    const Json state = scripted::PlaceQuietFleet(game);
    EXPECT_EQ(state["screenPhase"].Int(), 19) << "the fleet could not be placed";
    return state;
}

void ExpectStatisticsMatchTheBoards(const Json& s, int playerShots) {
    EXPECT_EQ(s["playerHits"].Int() + s["playerMisses"].Int(), playerShots);
    // Every counted shot spent one cell, and nothing else did.
    EXPECT_EQ(SpentCells(s, 2), playerShots);
    EXPECT_EQ(s["computerHits"].Int() + s["computerMisses"].Int(), SpentCells(s, 1));
    EXPECT_EQ(s["playerShotsPerTurn"].Int(), 1 + s["playerSinks"].Int());
    EXPECT_EQ(s["computerShotsPerTurn"].Int(), 1 + s["computerSinks"].Int());
    // The panel's cache holds the winner's final figures.
    const int side = s["turn"].Int();
    const std::string who = side == 1 ? "player" : "computer";
    const int hits = s[who + "Hits"].Int(), misses = s[who + "Misses"].Int();
    const Json& cache = s["panelCache"][static_cast<std::size_t>(side - 1)];
    EXPECT_EQ(cache[0].Int(), 8);
    EXPECT_EQ(cache[1].Int(), hits + misses);
    EXPECT_EQ(cache[2].Int(), hits);
    EXPECT_EQ(cache[3].Int(), misses);
}

TEST(FullGame, PlayerSinksTheWholeFleetWithoutAMiss) {
    GameProcess game(11);
    const Json start = StartBattle(game);
    ASSERT_EQ(start["screenPhase"].Int(), 19);
    const auto shipCells = scripted::ComputerCells(start, scripted::IsShip);
    ASSERT_EQ(shipCells.size(), 31u);
    const BattleRecord rec = PlayBattle(game, start, shipCells);
    const Json& s = rec.last;

    EXPECT_EQ(s["playerSinks"].Int(), 8);
    EXPECT_LT(s["computerSinks"].Int(), 8);
    EXPECT_EQ(rec.playerShots, 31);
    EXPECT_EQ(s["playerHits"].Int(), 31);
    EXPECT_EQ(s["playerMisses"].Int(), 0);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(s["computerShipDamage"][static_cast<std::size_t>(k)].Int(), s["shipSize"][static_cast<std::size_t>(k)].Int());
    ExpectStatisticsMatchTheBoards(s, rec.playerShots);
    // The player won on its own turn; the game is over and waits for the next.
    EXPECT_EQ(s["turn"].Int(), 1);
    EXPECT_EQ(s["screenPhase"].Int(), 20);
    EXPECT_EQ(s["restartRequested"].Int(), 1);
    EXPECT_EQ(s["helpPanelMode"].Int(), 4);
    EXPECT_EQ(rec.computerTurns, rec.playerTurns) << "every finished turn of the player was answered";
    EXPECT_GT(rec.playerTurns, 4);
    EXPECT_EQ(rec.computer.misses, s["computerMisses"].Int());
    EXPECT_EQ(rec.computer.hits + rec.computer.mines, s["computerHits"].Int());
}

TEST(FullGame, ComputerSinksTheWholeFleetOfAPlayerWhoOnlyFindsWater) {
    GameProcess game(5);
    const Json start = StartBattle(game);
    ASSERT_EQ(start["screenPhase"].Int(), 19);
    const auto water = scripted::ComputerCells(start, [](int code) { return code == 0; });
    const BattleRecord rec = PlayBattle(game, start, water);
    const Json& s = rec.last;

    EXPECT_EQ(s["computerSinks"].Int(), 8);
    EXPECT_EQ(s["playerSinks"].Int(), 0);
    EXPECT_EQ(s["playerHits"].Int(), 0);
    EXPECT_EQ(s["playerMisses"].Int(), rec.playerShots);
    EXPECT_EQ(s["computerShotsPerTurn"].Int(), 9);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(s["playerShipDamage"][static_cast<std::size_t>(k)].Int(), s["shipSize"][static_cast<std::size_t>(k)].Int());
    ExpectStatisticsMatchTheBoards(s, rec.playerShots);
    EXPECT_EQ(s["turn"].Int(), 2);
    EXPECT_EQ(s["screenPhase"].Int(), 20);
    EXPECT_EQ(s["restartRequested"].Int(), 1);
    // One shot a turn for the player: as many turns as shots, each answered but the last.
    EXPECT_EQ(rec.playerTurns, rec.playerShots);
    EXPECT_EQ(rec.computerTurns, rec.playerTurns - 1);
    // Everything the computer did was heard as what it was; the winning turn's
    // sounds end in the game-over tones and are not counted here.
    EXPECT_GT(rec.computer.sinks, 0);
    EXPECT_GT(rec.computer.misses, 0);
    EXPECT_GT(rec.computer.hits, 0);
}

// The same game twice gives the same battle.
TEST(FullGame, SameSeedSameGame) {
    std::string finals[2];
    for (std::string& final : finals) {
        GameProcess game(5);
        const Json start = StartBattle(game);
        const auto water = scripted::ComputerCells(start, [](int code) { return code == 0; });
        std::vector<std::pair<int, int>> first(water.begin(), water.begin() + 10);
        const BattleRecord rec = PlayBattle(game, start, first);
        final = std::to_string(rec.last["computerHits"].Int()) + "/" + std::to_string(rec.last["computerMisses"].Int()) +
                "/" + std::to_string(SpentCells(rec.last, 1)) + "/" + std::to_string(rec.last["searchPattern"].Int());
    }
    EXPECT_EQ(finals[0], finals[1]);
}

// A miss, a hit, a mine and a sinking on each side sound as the table says.
TEST(FullGame, EachOutcomeOfAShotSoundsItsTones) {
    for (int seed = 21; seed <= 40; ++seed) {
        GameProcess game(seed);
        const Json start = StartBattle(game);
        ASSERT_EQ(start["screenPhase"].Int(), 19);
        const auto mines = scripted::ComputerCells(start, scripted::IsMine);
        const auto water = scripted::ComputerCells(start, [](int code) { return code == 0; });
        // The Patrol Boat's two cells sink it.
        const auto patrol = scripted::ComputerCells(start, [](int code) { return code == 8; });
        std::vector<std::pair<int, int>> targets = {water.front(), mines.front(), patrol[0], patrol[1]};
        targets.insert(targets.end(), water.begin() + 1, water.end());
        const BattleRecord rec = PlayBattle(game, start, targets);
        // The player's four outcomes were checked shot by shot on the way.
        EXPECT_EQ(rec.last["playerSinks"].Int(), 1);
        EXPECT_EQ(rec.last["playerHits"].Int(), 3);
        if (rec.computer.mines == 0) continue;  // this computer never ran into a mine
        EXPECT_GT(rec.computer.misses, 0);
        EXPECT_GT(rec.computer.hits, 0);
        EXPECT_GT(rec.computer.sinks, 0);
        EXPECT_EQ(rec.computer.mines, rec.computerMinesHitSeen);
        return;
    }
    FAIL() << "no seed let the computer run into a mine";
}

// Islands switched on in the title screen's menu are on both boards of the
// game that starts: Game Options (item 1 of the menu at (460, 90)), Islands
// (item 1 of the one at (430, 90)), Save configuration (5), Continue (7).
TEST(IslandsOption, ChosenAtTheTitleTheGameHasThem) {
    for (bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "Islands on" : "Islands off");
        GameProcess game(3, {}, false);
        if (chosen) {
            for (const char* line : {"key Esc", "mouse 540 107", "click left", "mouse 520 107", "click left",
                                     "mouse 520 199", "click left", "mouse 540 245", "click left"})
                game.Send(line);
        }
        game.Send("type Tester");
        game.Send("key Enter");
        const Json s = game.StateAfterInput();
        ASSERT_EQ(s["currentItem"].Int(), 1) << "the placement has begun";
        EXPECT_EQ(s["gameOptions"]["islands"].Int(), chosen ? SwitchOn : SwitchOff);
        for (int side = 1; side <= 2; ++side) {
            int spent = 0;
            for (int c = 1; c <= 15; ++c)
                for (int r = 1; r <= 19; ++r) spent += scripted::Cell(s, side, c, r) == Spent;
            if (chosen)
                EXPECT_GE(spent, 85) << "side " << side;
            else
                EXPECT_EQ(spent, 0) << "side " << side;
        }
    }
}

// Exit Game (item 6 of the title screen's menu at (460, 90)) asks first; Yes
// ends the program with status 0, No goes back to the menu.
TEST(ExitGame, YesEndsTheProgramNoKeepsItRunning) {
    for (const char* answer : {"y", "n"}) {
        SCOPED_TRACE(answer);
        GameProcess game(1, {}, false);
        for (const char* line : {"key Esc", "mouse 540 222", "click left", "wait 0.5"}) game.Send(line);
        game.Send(std::string("key ") + answer);
        // The script goes on, as a driver's would; an ending program need not
        // wait for that line, nor for the end of its input.
        game.Send("key Esc");
        if (*answer == 'y') {
            EXPECT_EQ(game.EndedWithin(10), 0);
        } else {
            EXPECT_EQ(game.EndedWithin(1), -1);
            EXPECT_EQ(game.StateAfterInput()["screenPhase"].Int(), TitlePhase);
        }
    }
}

}  // namespace
