// The program's command line: options of the machine (starting with "--")
// and the game's own words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Options {
    bool headless = false;
    bool seedGiven = false;
    std::uint32_t seed = 0;
    std::string script;   // headless input; "-" is standard input, "" none
    std::string dataDir;  // "" lets the data folder be found
    int scale = 2;        // window pixels per screen pixel
    bool fullscreen = false;
    int volume = 40;      // 0..100
    bool noVga = false;   // headless: report no VGA adapter
    bool noMouse = false; // headless: report no mouse driver
    std::vector<std::string> gameWords;
};

// Parses argv. --help prints the usage and exits 0, --version prints the
// version and exits 0; an unknown option or a bad value prints the usage to
// stderr and exits 2.
Options ParseOptions(int argc, char** argv);
std::string UsageText();

const Options& TheOptions();
void SetOptions(const Options& options);

bool SeedGiven();
std::uint32_t GivenSeed();
