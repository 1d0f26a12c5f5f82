/*
 * Turns the command line into an Options value and keeps the one copy that the whole process
 * consults. ParseOptions fills a fresh value and returns it without touching the shared copy, so
 * SetOptions has to store it before TheOptions, SeedGiven or GivenSeed can reflect it. GiveSeed
 * and SetGameWords change single parts of the stored copy later. A bad command line ends the
 * process through Refuse, while ParseMouseSpeed only reports failure and leaves the reaction to
 * its caller. The window size helpers work from their arguments alone.
 */
#include "platform/options.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/pc/files.h"

namespace {

// Holds the defaults of Options until SetOptions is called. Access is not locked.
Options current;

// Because it does not return, callers can use a value right after their check without an else
// branch.
[[noreturn]] void Refuse(const std::string& problem) {
    std::fprintf(stderr, "drmvl: %s\n%s", problem.c_str(), UsageText().c_str());
    std::exit(2);
}

// A whole number from the argument after an option, within [low, high].
long long NumberAfter(int& i, int argc, char** argv, long long low, long long high) {
    // Copied before i moves on, so that a message names the option and not its value.
    const std::string option = argv[i];
    if (i + 1 >= argc) Refuse(option + " needs a value");
    // Advancing the caller's index consumes the value, so the loop in ParseOptions does not meet
    // it again as an argument of its own.
    const std::string text = argv[++i];
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // Empty text needs its own test: strtoll would give 0 with end at the terminator, which looks
    // like a complete number. Text such as "12x" fails because end stops at the x. A number too
    // large for long long is clamped to the type's limit, which the range check then refuses for
    // the ranges used here.
    if (text.empty() || *end != '\0' || value < low || value > high)
        Refuse(option + ": bad value '" + text + "'");
    return value;
}

// Takes the next argument whatever it looks like, even when it is empty or starts with "--":
// "--script --headless" names a script called "--headless". Callers that accept only certain words
// check them afterwards.
std::string TextAfter(int& i, int argc, char** argv) {
    const std::string option = argv[i];
    if (i + 1 >= argc) Refuse(option + " needs a value");
    return argv[++i];
}

}  // namespace

std::string UsageText() {
    std::string text =
           "usage: drmvl [options] [Q]\n"
           "  Q               start with sound off\n"
           "  --headless      run without a window (for tests and automation)\n"
           "  --seed N        seed the random generator with N\n"
           "  --script FILE   input script ('-' reads standard input); headless without\n"
           "                  a script ends (status 0) at the game's first read of input\n"
           "  --record FILE   record the run: what the machine was handed at each read\n"
           "  --verify FILE   replay a recording headless, writing nothing; says whether\n"
           "                  it is identical (status 0) or where it parted (status 3)\n"
           "  --data DIR      folder of the data files DRMVL.IMG, .SH1, .SH2, .FNT (default:\n"
           "                  the current directory when it holds them, else data/ beside\n"
           "                  the program, else ";
    // Looked up when the text is built, so the help names the folder this program would use.
    text += InstalledDataFromProgram();
    text +=
           " from the program's\n"
           "                  folder, where an installed game keeps them)\n"
           "  --scores FILE   the high-score file (default: DRMVL.SCO in the current\n"
           "                  directory; a game that took its data from its installed folder\n"
           "                  keeps it in $XDG_DATA_HOME/drmvl, by default ~/.local/share/drmvl)\n"
           "  --scale N       window pixels per screen pixel, 1 to 8, at most what the\n"
           "                  desktop has room for (default 2 when it has, else 1)\n"
           "  --scaling fit|integer\n"
           "                  fill the window with the picture, sharp pixels with blended\n"
           "                  edges (default fit), or enlarge it by whole steps only\n"
           "  --fullscreen    fill the screen\n"
           "  --volume N      sound volume 0 to 100 (default 40)\n"
           "  --mouse-speed X[,Y]  the host pointer's motion in percent, across and\n"
           "                  down (1 to 1000, default 100; Y defaults to X)\n"
           "  --speaker-filter on|off\n"
           "                  sound like the PC's small speaker (default on), or the\n"
           "                  raw square wave\n"
           "  --audio-out FILE  also write the sound to FILE, a WAV file (mono,\n"
           "                  16-bit, 44100 Hz); headless on the script's clock\n"
           "  --no-vga        behave as if there were no VGA adapter\n"
           "  --no-mouse      behave as if there were no mouse driver\n"
           "  --help          show this text\n"
           "  --version       show the version\n"
           "window keys:\n"
           "  Alt+Enter, F11  fullscreen on and off\n"
           "  F12             save a screenshot (drmvl-0001.png, ...) in the current folder\n"
           "  Ctrl+F10        release the mouse pointer; a click in the window takes it back\n"
           "  closing the window ends the game at once\n"
           "The window keeps its scale, size, fullscreen, volume and mouse speed in\n"
           "drmvl/window.conf in the configuration folder ($XDG_CONFIG_HOME, else\n"
           "~/.config); options given here win over it for this run.\n";
    return text;
}

// Arguments are taken from left to right and a repeated option overwrites the earlier one:
// "--scale 2 --scale 3" leaves 3. Index 0, the program's name, is skipped.
Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A single dash is not enough to make an option, so "-x" is kept as a game word, in the
        // order given.
        if (!arg.starts_with("--")) {
            options.gameWords.emplace_back(arg);
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--seed") {
            // The upper bound is 2^32 - 1, which a double holds exactly. The separate flag tells a
            // given seed of 0 from no seed at all.
            options.seed = static_cast<double>(NumberAfter(i, argc, argv, 0, 4294967295LL));
            options.seedGiven = true;
        } else if (arg == "--script") {
            options.script = TextAfter(i, argc, argv);
        } else if (arg == "--record") {
            options.record = TextAfter(i, argc, argv);
        } else if (arg == "--verify") {
            // The recording travels in the same field as an input script, and the verify flag
            // tells the two uses apart. A later --script would replace the file name but leave the
            // flag set.
            options.script = TextAfter(i, argc, argv);
            options.headless = true;
            options.verify = true;
        } else if (arg == "--data") {
            options.dataDir = TextAfter(i, argc, argv);
        } else if (arg == "--scores") {
            options.scoresFile = TextAfter(i, argc, argv);
        } else if (arg == "--scale") {
            options.scale = static_cast<int>(NumberAfter(i, argc, argv, 1, 8));
        } else if (arg == "--scaling") {
            options.scaling = TextAfter(i, argc, argv);
            // Checked at once, so a misspelt word stops the program here instead of reaching the
            // drawing code.
            if (options.scaling != "fit" && options.scaling != "integer")
                Refuse("--scaling: bad value '" + options.scaling + "'");
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--volume") {
            options.volume = static_cast<int>(NumberAfter(i, argc, argv, 0, 100));
            // Tells a given volume of 40 from the default of 40, so that an explicit choice can
            // win over the remembered one.
            options.volumeGiven = true;
        } else if (arg == "--mouse-speed") {
            const std::string value = TextAfter(i, argc, argv);
            if (!ParseMouseSpeed(value, options.mouseSpeedX, options.mouseSpeedY))
                Refuse("--mouse-speed: bad value '" + value + "'");
            options.mouseSpeedGiven = true;
        } else if (arg == "--speaker-filter") {
            const std::string value = TextAfter(i, argc, argv);
            if (value != "on" && value != "off") Refuse("--speaker-filter: bad value '" + value + "'");
            options.speakerFilter = value == "on";
        } else if (arg == "--audio-out") {
            options.audioOut = TextAfter(i, argc, argv);
        } else if (arg == "--no-vga") {
            options.noVga = true;
        } else if (arg == "--no-mouse") {
            options.noMouse = true;
        } else if (arg == "--help") {
            // Acts as soon as it is reached: a bad option before it still ends with status 2,
            // while anything after it is not looked at.
            std::fputs(UsageText().c_str(), stdout);
            std::exit(0);
        } else if (arg == "--version") {
            std::puts("DRUMVALLOR Version 2.3");
            std::exit(0);
        } else {
            Refuse("unknown option " + std::string(arg));
        }
    }
    return options;
}

// Both limits are inclusive: a 640 x 480 picture needs a desktop of at least 656 x 544.
bool WindowFits(int width, int height, int desktopWidth, int desktopHeight) {
    // Room that window decorations and panels may take around the picture.
    constexpr int DecorationWidth = 16, DecorationHeight = 64;
    return desktopWidth >= width + DecorationWidth && desktopHeight >= height + DecorationHeight;
}

// A given scale of 0 or less counts as none and becomes 2. The scale then shrinks until the window
// fits: 3 on a 1920 x 1080 desktop needs a width of 1936, so it drops to 2, which needs 1296 x
// 1024. It stops at 1 even if that does not fit.
int WindowScale(int givenScale, int desktopWidth, int desktopHeight) {
    const int wanted = givenScale > 0 ? givenScale : 2;
    // Without a known desktop size there is nothing to measure against, so the wish stands.
    if (desktopWidth <= 0 || desktopHeight <= 0) return wanted;
    int scale = wanted;
    while (scale > 1 && !WindowFits(640 * scale, 480 * scale, desktopWidth, desktopHeight)) --scale;
    return scale;
}

// "150,80" gives 150 across and 80 down, and "150" gives 150 for both. x and y are written only
// after the whole text has passed, so a failure leaves the caller's values as they were.
bool ParseMouseSpeed(const std::string& text, int& x, int& y) {
    constexpr long Lowest = 1, Highest = 1000;
    const auto number = [](const char* at, char*& end, long& value) {
        // strtol would skip leading blanks and accept a sign, so the first character must already
        // be a digit. This also refuses the empty text after the comma in "150,".
        if (*at < '0' || *at > '9') return false;  // no sign, no blank
        value = std::strtol(at, &end, 10);
        return value >= Lowest && value <= Highest;
    };
    char* end = nullptr;
    long first = 0;
    if (!number(text.c_str(), end, first)) return false;
    // Stands as the second number when no comma follows.
    long second = first;
    if (*end == ',' && !number(end + 1, end, second)) return false;
    // Refuses leftovers, as in "150x" or "150,80,5".
    if (*end != '\0') return false;
    x = static_cast<int>(first);
    y = static_cast<int>(second);
    return true;
}

// Returns a reference to the shared copy, so later changes by SetOptions, GiveSeed or SetGameWords
// show through it.
const Options& TheOptions() { return current; }
void SetOptions(const Options& options) { current = options; }
bool SeedGiven() { return current.seedGiven; }
double GivenSeed() { return current.seed; }

// Sets the flag together with the value, so from here on the seed counts as given, just as if it
// came from the command line.
void GiveSeed(double seed) {
    current.seedGiven = true;
    current.seed = seed;
}

// Replaces the whole list; words parsed earlier are not kept.
void SetGameWords(const std::vector<std::string>& words) { current.gameWords = words; }
