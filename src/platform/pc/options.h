// SPDX-License-Identifier: GPL-2.0-or-later
// The program's command line: options of the machine (starting with "--")
// and the game's own words.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct Options {
    bool headless = false;
    bool seedGiven = false;
    double seed = 0;      // --seed, or a script's seed line
    std::string script;   // input script; "-" is standard input, "" none
    std::string record;   // where the run is recorded; "" not at all
    bool verify = false;  // --verify: the script is a recording, replayed headless to compare
    std::string dataDir;  // "" lets the data folder be found
    std::string scoresFile;  // "" lets the high-score file's place be chosen
    int scale = 0;        // window pixels per screen pixel; 0: not given, the window picks
    std::string scaling;  // --scaling: "fit" or "integer"; "" not given
    bool fullscreen = false;
    int volume = 40;      // 0..100
    bool volumeGiven = false;
    int mouseSpeedX = 100, mouseSpeedY = 100;  // percent of the host's pointer motion
    bool mouseSpeedGiven = false;
    bool speakerFilter = true;  // the small speaker's sound; off: the raw square wave
    std::string audioOut;       // WAV file the speaker's sound is also written to
    std::string screenshots;    // folder of the F12 screenshots; "" lets it be chosen
    bool noVga = false;   // report no VGA adapter
    bool noMouse = false; // report no mouse driver
    std::vector<std::string> gameWords;
};

// The value after an option, as given on the command line.
struct OptionValue {
    std::string_view option;
    std::string text;
    // A whole number within [low, high]; anything else refuses the command line.
    long long Number(long long low, long long high) const;
    // Prints "drmvl: OPTION: bad value 'TEXT'" and the usage, and exits 2.
    [[noreturn]] void Refuse() const;
};

// The systems the help is written for: they keep the game's files in
// different places. The program's own --help names those of the system it
// was built for.
enum class HelpSystem { Linux, Windows };
#ifdef _WIN32
constexpr HelpSystem ThisSystem = HelpSystem::Windows;
#else
constexpr HelpSystem ThisSystem = HelpSystem::Linux;
#endif

// One paragraph of help: the same words everywhere, or each system's own.
struct HelpWords {
    constexpr HelpWords(const char* everywhere) : onLinux(everywhere), onWindows(everywhere) {}
    constexpr HelpWords(const char* linuxWords, const char* windowsWords)
        : onLinux(linuxWords), onWindows(windowsWords) {}
    const char* For(HelpSystem system) const { return system == HelpSystem::Windows ? onWindows : onLinux; }

    const char* onLinux;
    const char* onWindows;
};

// One entry of the command line. The table of them is the only place an
// option is described: the parser, --help, the manual page and the README's
// options block all come from it.
struct OptionEntry {
    const char* name;   // "--seed"; a name without dashes is one of the game's own words
    const char* value;  // what follows it, as shown ("N", "FILE"); "" when nothing does
    HelpWords help;     // one paragraph, wrapped where it is shown; @INSTALLED_DATA@
                        // stands for the installed data folder seen from the program
    void (*apply)(Options& options, const OptionValue& value);
};
std::span<const OptionEntry> OptionTable();

// Parses argv. --help prints the usage and exits 0, --version prints the
// version and exits 0; an unknown option or a bad value prints the usage to
// stderr and exits 2.
Options ParseOptions(int argc, char** argv);
// The --help text, and its first part: the usage line and the table, in the
// words of the given system.
std::string UsageText(HelpSystem system = ThisSystem);
std::string OptionsUsage(HelpSystem system = ThisSystem);
// The options as the entries of a manual page's OPTIONS section (roff), in
// Linux's words: the manual page is installed there.
std::string ManualOptions();

// The window's scale: the largest up to the --scale value (when given, else
// up to 2) whose window, with room for its decorations, fits the usable
// desktop; at least 1. A desktop of unknown size (0 x 0) takes the value
// given, else 2.
int WindowScale(int givenScale, int desktopWidth, int desktopHeight);
// Whether a window of width x height, with its decorations, fits the desktop.
bool WindowFits(int width, int height, int desktopWidth, int desktopHeight);
// "X" or "X,Y", percent each, 1 to 1000; false (and x, y untouched) otherwise.
bool ParseMouseSpeed(const std::string& text, int& x, int& y);

const Options& TheOptions();
void SetOptions(const Options& options);

bool SeedGiven();
double GivenSeed();
// A script's or a recording's seed, and a recording's words of the game, in
// place of the command line's.
void GiveSeed(double seed);
void SetGameWords(const std::vector<std::string>& words);
