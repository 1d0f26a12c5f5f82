// SPDX-License-Identifier: GPL-2.0-or-later
// A recording made on a busy window, played headless: the replay's clock
// reads show the same ticks, in the same order against the button, as the
// window's did. A window under load sleeps through ticks and takes input
// close to a tick's end; a held-button loop that steps each 0.2 s counts
// differently as soon as one read falls on another tick. And the
// recording's items read back exactly as they were written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/automation/automation.h"
#include "platform/automation/recording.h"
#include "support/test_backend.h"
#include "platform/machine.h"
#include "platform/pc/devices.h"
#include "support/machine_fixture.h"
#include "support/temp_folder.h"

namespace {

// Real time as a loaded window meets it: each poll finds the clock moved on
// by the next step of a pattern (some far shorter than a tick, some sleeping
// through two), and the host holds the left button from pressAt to releaseAt.
class BusyWindow : public Backend {
public:
    BusyWindow(std::vector<double> steps, double pressAt, double releaseAt)
        : steps_(std::move(steps)), pressAt_(pressAt), releaseAt_(releaseAt) {}

    bool OpenDisplay() override { return true; }
    bool MouseDriverInstalled() override { return true; }
    double Now() override { return now_; }
    double StartSecondsSinceMidnight() override { return 50000.0123456789; }
    std::string StartDate() override { return "03-15-1992"; }
    void Poll(PollKind) override {
        now_ += steps_[next_++ % steps_.size()];
        TheMouse().SetButtons(pressAt_ <= now_ && now_ < releaseAt_ ? 1 : 0);
    }
    void WaitUntil(double t) override {
        if (t > now_) now_ = t;
    }
    void FrameChanged() override {}
    void HoldTextScreen() override {}
    [[noreturn]] void Exit(int status) override { std::exit(status); }

private:
    std::vector<double> steps_;
    std::size_t next_ = 0;
    double now_ = 0;
    double pressAt_, releaseAt_;
};

int Buttons() {
    MouseRegisters r;
    r.ax = 3;
    MouseInterrupt(r);
    return r.bx;
}

// A held arrow as the dialogs step it: a step once the clock has moved past
// the press, then one each 0.2 s. Writes how many steps it made and every
// clock reading it saw change.
void HoldTheButton(const std::string& resultFile) {
    SecondsSinceMidnight();
    while (Buttons() == 0) {
    }
    double nextStep = SecondsSinceMidnight();
    int steps = 0;
    std::ostringstream seen;
    seen << std::setprecision(12);
    seen << "from " << nextStep << "\n";
    double last = nextStep;
    for (int buttons = Buttons(); buttons == 1; buttons = Buttons()) {
        const double now = SecondsSinceMidnight();
        if (now != last) seen << now << (now > nextStep ? " step\n" : "\n");
        last = now;
        if (now > nextStep) {
            nextStep = now + 0.2;
            ++steps;
        }
    }
    std::ofstream(resultFile) << steps << " steps\n" << seen.str();
}

std::string Text(const TempFolder& folder, const std::string& name) {
    const std::vector<std::uint8_t> bytes = folder.Read(name);
    return {bytes.begin(), bytes.end()};
}

TEST(RecordingDeathTest, ABusyWindowsHeldButtonReplaysOnTheSameTicks) {
    struct Load {
        const char* name;
        std::vector<double> steps;
        double pressAt, releaseAt;
    };
    const std::vector<Load> loads = {
        {"light", {0.0011, 0.0007, 0.0163, 0.0004, 0.0291}, 0.4003, 1.7512},
        {"sleeping through ticks", {0.0003, 0.1231, 0.0009, 0.0417, 0.0002, 0.0778, 0.0549}, 0.3019, 2.4046},
        {"reads at the end of each tick", {0.0549, 0.00002, 0.0001, 0.0548}, 0.2, 1.5},
    };
    // Each load's folder lives to the end of the test: a death test's child
    // that runs the test again (on Windows) finds the earlier loads' files.
    std::list<TempFolder> folders;
    for (const Load& load : loads) {
        SCOPED_TRACE(load.name);
        const TempFolder& folder = folders.emplace_back(TempFolder::ForDeathTests{});
        EXPECT_EXIT(
            {
                Options options;
                options.record = folder.File("hold.rec");
                FreshMachine();
                TheMachine().Install(WithAutomation(TheMachine(),
                    std::make_unique<BusyWindow>(load.steps, load.pressAt, load.releaseAt), options));
                HoldTheButton(folder.File("window.txt"));
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
        EXPECT_EXIT(
            {
                Options options;
                options.headless = true;
                options.script = folder.File("hold.rec");
                FreshMachine();
                TheMachine().Install(WithAutomation(TheMachine(), CreateHeadlessBackend(options), options));
                HoldTheButton(folder.File("replay.txt"));
                for (;;) Buttons();  // the end of the recording ends the program
            },
            ::testing::ExitedWithCode(0), "");
        const std::string window = Text(folder, "window.txt");
        ASSERT_GT(std::atoi(window.c_str()), 4) << "the window's hold made no steps to count: " << window;
        EXPECT_EQ(Text(folder, "replay.txt"), window) << Text(folder, "hold.rec");
    }
}

// The clock stops on a timed input until the game takes it, but a loop that
// reads only the clock (a pause) never will: its clock must move on.
TEST(RecordingDeathTest, APauseIsNotHeldForEverByAnInputItDoesNotRead) {
    EXPECT_EXIT(
        {
            FreshMachine();
            HeadlessSetScript("at 36000.5 key a\nquit\n");
            const double start = SecondsSinceMidnight();
            for (int reads = 0; SecondsSinceMidnight() < start + 1; ++reads)
                if (reads > 100000) std::exit(3);
            std::exit(ReadKey() == "a" ? 4 : 5);
        },
        ::testing::ExitedWithCode(4), "");
}

}  // namespace

namespace {

// Each item written and read back is the same item: keys by name or number,
// motion to the last bit, an output command with blanks in its file name.
TEST(RecordingFormat, ItemsReadBackAsWritten) {
    std::vector<RecordItem> items;
    for (const std::string& key : {std::string("a"), std::string("#"), std::string(1, '\xC8'), std::string("\0H", 2),
                                   std::string("\0\x10", 2), std::string(1, '\r')}) {
        RecordItem item = MakeItem(RecordItem::Key);
        item.key = key;
        items.push_back(item);
    }
    RecordItem move = MakeItem(RecordItem::Move);
    move.dx = 0.1;
    move.dy = -1.0 / 3;
    items.push_back(move);
    RecordItem held = MakeItem(RecordItem::Held);
    held.bits = 5;
    items.push_back(held);
    RecordItem place = MakeItem(RecordItem::Place);
    place.x = -4;
    place.y = 479;
    items.push_back(place);
    items.push_back(TimeItem(36000.123456789012));
    items.push_back(CheckItem(0x00c0ffee12345678ull));
    RecordItem out = MakeItem(RecordItem::Out);
    out.command = "screenshot my  shot.png pointer";
    items.push_back(out);

    std::string line = "12 mouse";
    for (const RecordItem& item : items) line += " " + FormatItem(item);
    std::istringstream in("clock 36000 07-04-1991\n" + line + "\n");
    Recording recording;
    std::string why;
    ASSERT_TRUE(ParseRecording("DRUMVALLOR recording 2", in, recording, why)) << why << "\n" << line;
    ASSERT_EQ(recording.reads.size(), 1u);
    const std::vector<RecordItem>& back = recording.reads[0].items;
    ASSERT_EQ(back.size(), items.size()) << line;
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(FormatItem(items[i]));
        EXPECT_EQ(back[i].kind, items[i].kind);
        EXPECT_EQ(back[i].key, items[i].key);
        EXPECT_EQ(back[i].dx, items[i].dx);
        EXPECT_EQ(back[i].dy, items[i].dy);
        EXPECT_EQ(back[i].bits, items[i].bits);
        EXPECT_EQ(back[i].x, items[i].x);
        EXPECT_EQ(back[i].y, items[i].y);
        EXPECT_EQ(back[i].time, items[i].time);
        EXPECT_EQ(back[i].hash, items[i].hash);
        EXPECT_EQ(back[i].command, items[i].command);
    }
}

}  // namespace
