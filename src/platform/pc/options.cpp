// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pc/options.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "platform/pc/files.h"

namespace {

// Turns the command line into an Options value, writes the help and the manual page's options from
// the same table, and works out the window's scale. ParseOptions looks up each "--" argument in
// Table and lets that entry's function fill in the Options being built; a bad argument ends the
// program. The result is only returned, so SetOptions must store it before TheOptions can show it.
// Seed and game words from a script or recording then overwrite the stored ones, and must
// therefore come after SetOptions.
Options current;

// Code after a call relies on this not returning: ParseOptions goes on to use an entry pointer
// that would otherwise be null.
[[noreturn]] void Refuse(const std::string& problem) {
    std::fprintf(stderr, "drmvl: %s\n%s", problem.c_str(), UsageText().c_str());
    std::exit(2);
}

// The order here is the order of the help and the manual page. An entry without a function, such
// as Q, is listed there but is not matched by the parser; the word itself goes to the game. The
// functions assign to plain fields, so when two options set the same field the later one wins.
constexpr OptionEntry Table[] = {
    {"Q", "", "start with the sound off (any case)", nullptr},
    {"--headless", "",
     "no window and no sound, on a virtual clock, driven by a script (for tests and automation); without "
     "--script it ends (status 0) at the game's first read of input",
     [](Options& o, const OptionValue&) { o.headless = true; }},
    {"--seed", "N", "seed the random generator with N, 0 to 4294967295 (default: the time of day)",
     [](Options& o, const OptionValue& v) {
         // A double holds every whole number of this range exactly, so no seed is rounded.
         o.seed = static_cast<double>(v.Number(0, 4294967295LL));
         o.seedGiven = true;
     }},
    {"--script", "FILE", "read input commands from FILE ('-' reads standard input)",
     [](Options& o, const OptionValue& v) { o.script = v.text; }},
    {"--record", "FILE", "record the run to FILE: what the machine was handed at each read",
     [](Options& o, const OptionValue& v) { o.record = v.text; }},
    {"--verify", "FILE",
     "replay the recording FILE headless, writing nothing, and say whether it is identical (status 0) or "
     "where it parted (status 3)",
     [](Options& o, const OptionValue& v) {
         // The recording travels in the same field as an input script; `verify` tells the two
         // apart.
         o.script = v.text;
         o.headless = true;
         o.verify = true;
     }},
    {"--data", "DIR",
     {"the folder of the data files DRMVL.IMG, .SH1, .SH2 and .FNT (default: the current directory when it "
      "holds any of them, else data/ beside the program, else @INSTALLED_DATA@ from the program's folder, "
      "where an installed game keeps them)",
      "the folder of the data files DRMVL.IMG, .SH1, .SH2 and .FNT (default: the current folder when it "
      "holds any of them, else data\\ beside drmvl.exe, else the folder of drmvl.exe, where the unpacked zip "
      "keeps them)"},
     [](Options& o, const OptionValue& v) { o.dataDir = v.text; }},
    {"--scores", "FILE",
     {"the high-score file (default: DRMVL.SCO in the current directory; a game that took its data from its "
      "installed folder keeps it in $XDG_DATA_HOME/drmvl, by default ~/.local/share/drmvl)",
      "the high-score file (default: DRMVL.SCO in the current folder; a game that took its data from the "
      "folder of drmvl.exe keeps it in %APPDATA%\\drmvl)"},
     [](Options& o, const OptionValue& v) { o.scoresFile = v.text; }},
    {"--screenshots", "DIR",
     {"the folder of the F12 screenshots, over the settings file's (default: the current directory; a game "
      "that took its data from its installed folder saves them in DRUMVALLOR in the pictures folder, "
      "XDG_PICTURES_DIR, by default ~/Pictures)",
      "the folder of the F12 screenshots, over the settings file's (default: the current folder)"},
     [](Options& o, const OptionValue& v) { o.screenshots = v.text; }},
    {"--scale", "N",
     "window pixels per screen pixel, 1 to 8, at most what the desktop has room for (default 2 when it "
     "has, else 1)",
     [](Options& o, const OptionValue& v) { o.scale = static_cast<int>(v.Number(1, 8)); }},
    {"--scaling", "fit|integer",
     "fill the window with the picture, sharp pixels with blended edges (default fit), or enlarge it by "
     "whole steps only",
     [](Options& o, const OptionValue& v) {
         if (v.text != "fit" && v.text != "integer") v.Refuse();
         o.scaling = v.text;
     }},
    {"--fullscreen", "", "start in fullscreen",
     [](Options& o, const OptionValue&) { o.fullscreen = true; }},
    {"--volume", "N", "sound volume 0 to 100 (default 40)",
     [](Options& o, const OptionValue& v) {
         o.volume = static_cast<int>(v.Number(0, 100));
         // Tells a volume of 40 that was asked for from the default of 40.
         o.volumeGiven = true;
     }},
    {"--mouse-speed", "X[,Y]",
     "the host pointer's motion in percent, across and down (1 to 1000, default 100; Y defaults to X)",
     [](Options& o, const OptionValue& v) {
         if (!ParseMouseSpeed(v.text, o.mouseSpeedX, o.mouseSpeedY)) v.Refuse();
         o.mouseSpeedGiven = true;
     }},
    {"--speaker-filter", "on|off", "sound like the PC's small speaker (default on), or play the raw square wave",
     [](Options& o, const OptionValue& v) {
         if (v.text != "on" && v.text != "off") v.Refuse();
         o.speakerFilter = v.text == "on";
     }},
    {"--audio-out", "FILE",
     "also write the sound to FILE, a WAV file (mono, 16-bit, 44100 Hz); headless on the script's clock",
     [](Options& o, const OptionValue& v) { o.audioOut = v.text; }},
    {"--no-vga", "", "behave as if there were no VGA adapter (the window shows the message)",
     [](Options& o, const OptionValue&) { o.noVga = true; }},
    {"--no-mouse", "", "behave as if there were no mouse driver",
     [](Options& o, const OptionValue&) { o.noMouse = true; }},
    {"--help", "", "show this text and exit",
     [](Options&, const OptionValue&) {
         // This exits while the arguments are still being read, so those after it are not looked
         // at, but a bad one before it is refused first.
         std::fputs(UsageText().c_str(), stdout);
         std::exit(0);
     }},
    {"--version", "", "show the version and exit",
     [](Options&, const OptionValue&) {
         std::puts("DRUMVALLOR Version 2.3");
         std::exit(0);
     }},
};

std::string Help(const OptionEntry& entry, HelpSystem system) {
    std::string text = entry.help.For(system);
    constexpr std::string_view Installed = "@INSTALLED_DATA@";
    // The search starts from the beginning after each replacement, so the folder put in must not
    // contain the marker itself, or the loop would not end.
    for (std::size_t at; (at = text.find(Installed)) != std::string::npos;)
        text.replace(at, Installed.size(), InstalledDataFromProgram());
    return text;
}

// Entries without a value must hold "", not null, because the first character is read to tell them
// apart.
std::string Tag(const OptionEntry& entry) {
    return *entry.value ? std::string(entry.name) + " " + entry.value : entry.name;
}

// "  TAG  words..." with the words wrapped under a column of their own; a tag
// too wide for the column has its words start on the next line.
constexpr std::size_t HelpColumn = 18, HelpWidth = 79;
// A tag needs two blanks before the words. "  --seed N" is 10 characters and stays on the line
// with its words; "  --audio-out FILE" is 18, and 18 + 2 passes the column of 18, so it gets a
// line of its own.
void AppendHelpEntry(std::string& out, const OptionEntry& entry, HelpSystem system) {
    std::string line = "  ";
    line += Tag(entry);
    if (line.size() + 2 > HelpColumn) {
        out += line + "\n";
        line.clear();
    }
    line.resize(HelpColumn, ' ');
    bool empty = true;
    std::istringstream words(Help(entry, system));
    for (std::string word; words >> word;) {
        // The `empty` test lets a word wider than the column stand alone on its line instead of
        // leaving a blank line before it.
        if (!empty && line.size() + 1 + word.size() > HelpWidth) {
            out += line + "\n";
            line.assign(HelpColumn, ' ');
            empty = true;
        }
        if (!empty) line += ' ';
        line += word;
        empty = false;
    }
    out += line + "\n";
}

// Text for roff: its escape character and hyphens made literal, and no
// line taken for a request.
std::string Roff(const std::string& text) {
    // Built in one pass into a new string, so the backslashes added here are not escaped again.
    // "--seed" becomes "\-\-seed".
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    // Only the start of the text is guarded, so the text must be a single line.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

}  // namespace

long long OptionValue::Number(long long low, long long high) const {
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // Empty text needs its own test, since it would otherwise read as 0. The test of `end` refuses
    // trailing characters, as in "12x". A number too big for long long comes back as the type's
    // limit, which lies outside the ranges used in the table.
    if (text.empty() || *end != '\0' || value < low || value > high) Refuse();
    return value;
}

// The leading :: picks the free function; without it the name would find this member.
void OptionValue::Refuse() const { ::Refuse(std::string(option) + ": bad value '" + text + "'"); }

std::span<const OptionEntry> OptionTable() { return Table; }

std::string OptionsUsage(HelpSystem system) {
    std::string text = "usage: drmvl [options] [Q]\n";
    for (const OptionEntry& entry : Table) AppendHelpEntry(text, entry, system);
    return text;
}

std::string UsageText(HelpSystem system) {
    constexpr HelpWords WindowSettings = {
        "The window keeps its scale, size, scaling, fullscreen, volume and mouse speed,\n"
        "and a 'screenshots DIR' line names F12's folder, in drmvl/window.conf in the\n"
        "configuration folder ($XDG_CONFIG_HOME, else ~/.config); options given here\n"
        "win over it for this run.\n",
        "The window keeps its scale, size, scaling, fullscreen, volume and mouse speed,\n"
        "and a 'screenshots DIR' line names F12's folder, in the file\n"
        "%APPDATA%\\drmvl\\window.conf; options given here win over it for this run.\n"};
    return OptionsUsage(system) +
           "window keys:\n"
           "  Alt+Enter, F11  fullscreen on and off\n"
           "  F12             save a screenshot (drmvl-0001.png, ...; see --screenshots)\n"
           "  Ctrl+F10        release the pointer; a click in the window takes it back\n"
           "  closing the window ends the game at once\n" +
           WindowSettings.For(system);
}

// Each piece is escaped by itself, so the font marks put around it keep their meaning. The seed
// entry starts with ".TP" and then "\fB\-\-seed\fR \fIN\fR".
std::string ManualOptions() {
    std::string text;
    for (const OptionEntry& entry : Table) {
        // Piece by piece: GCC 12 takes "literal" + string for an overlapping copy.
        text += ".TP\n\\fB";
        text += Roff(entry.name);
        text += "\\fR";
        if (*entry.value) {
            text += " \\fI";
            text += Roff(entry.value);
            text += "\\fR";
        }
        text += "\n";
        text += Roff(Help(entry, HelpSystem::Linux));
        text += "\n";
    }
    return text;
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Anything without two dashes belongs to the game, including words with a single dash, and
        // keeps its order.
        if (!arg.starts_with("--")) {
            options.gameWords.emplace_back(arg);
            continue;
        }
        const OptionEntry* entry = nullptr;
        for (const OptionEntry& candidate : Table)
            if (candidate.apply && arg == candidate.name) entry = &candidate;
        if (!entry) Refuse(std::string("unknown option ").append(arg));
        OptionValue value{entry->name, ""};
        if (*entry->value) {
            if (i + 1 >= argc) Refuse(std::string(arg) + " needs a value");
            // The next argument is taken as it stands, even if it begins with dashes, and the loop
            // then skips it.
            value.text = argv[++i];
        }
        entry->apply(options, value);
    }
    return options;
}

bool WindowFits(int width, int height, int desktopWidth, int desktopHeight) {
    // Room that window decorations and panels may take around the picture.
    constexpr int DecorationWidth = 16, DecorationHeight = 64;
    return desktopWidth >= width + DecorationWidth && desktopHeight >= height + DecorationHeight;
}

// Steps down from the wanted scale until the window fits, and stops at 1 even if that does not
// fit. With 3 wanted on a 1920 x 1080 desktop, 1920 + 16 is too wide; scale 2 needs 1296 x 1024
// and is taken.
int WindowScale(int givenScale, int desktopWidth, int desktopHeight) {
    const int wanted = givenScale > 0 ? givenScale : 2;
    if (desktopWidth <= 0 || desktopHeight <= 0) return wanted;
    int scale = wanted;
    while (scale > 1 && !WindowFits(640 * scale, 480 * scale, desktopWidth, desktopHeight)) --scale;
    return scale;
}

bool ParseMouseSpeed(const std::string& text, int& x, int& y) {
    constexpr long Lowest = 1, Highest = 1000;
    // Testing the first digit also refuses an empty number, as after the comma of "150,". A value
    // too large for long comes back as its limit and fails the range test.
    const auto number = [](const char* at, char*& end, long& value) {
        if (*at < '0' || *at > '9') return false;  // no sign, no blank
        value = std::strtol(at, &end, 10);
        return value >= Lowest && value <= Highest;
    };
    char* end = nullptr;
    long first = 0;
    if (!number(text.c_str(), end, first)) return false;
    long second = first;
    if (*end == ',' && !number(end + 1, end, second)) return false;
    // What is left after one or two numbers makes the text bad, as in "150x". The results are
    // stored only past this point, so a refused text leaves x and y alone.
    if (*end != '\0') return false;
    x = static_cast<int>(first);
    y = static_cast<int>(second);
    return true;
}

// The reference is to the shared options, so later changes by SetOptions, GiveSeed or SetGameWords
// show through it.
const Options& TheOptions() { return current; }
void SetOptions(const Options& options) { current = options; }
bool SeedGiven() { return current.seedGiven; }
double GivenSeed() { return current.seed; }

// Sets the flag and the value together, so that SeedGiven and GivenSeed agree.
void GiveSeed(double seed) {
    current.seedGiven = true;
    current.seed = seed;
}

void SetGameWords(const std::vector<std::string>& words) { current.gameWords = words; }
