// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/window_settings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/pc/files.h"
#include "platform/utf8_path.h"

namespace {

// Takes digits alone, so a sign, a space or an empty text fails. The limit of six characters keeps
// the number well inside an int before atoi sees it. `value` is written only on success: "000100"
// gives 100, while "0000100" is refused for its length.
bool WholeNumber(const std::string& text, int low, int high, int& value) {
    if (text.empty() || text.size() > 6) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const int number = std::atoi(text.c_str());
    if (number < low || number > high) return false;
    value = number;
    return true;
}

bool YesOrNo(const std::string& text, bool& value) {
    if (text != "yes" && text != "no") return false;
    value = text == "yes";
    return true;
}

// Splits at the first 'x', so "640x480" gives 640 and 480, while "640x480x2" fails because "480x2"
// is not all digits. The width is stored before the height is checked, so a bad height leaves `s`
// half changed; ParseWindowSettings therefore passes a scratch copy.
bool WindowSize(const std::string& text, WindowSettings& s) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    return WholeNumber(text.substr(0, x), 320, 16384, s.windowWidth) &&
           WholeNumber(text.substr(x + 1), 240, 16384, s.windowHeight);
}

// The keys of the file, one a line: its name and what takes its value.
struct SettingKey {
    const char* name;
    bool (*parse)(const std::string& value, WindowSettings& s);
};
// The lambdas capture nothing, which lets them become plain function pointers in a constexpr
// table. A key that FormatWindowSettings writes needs an entry here, or the saved file is refused
// as damaged when next loaded.
constexpr SettingKey SettingKeys[] = {
    {"scale", [](const std::string& v, WindowSettings& s) { return WholeNumber(v, 1, 8, s.scale); }},
    {"window", [](const std::string& v, WindowSettings& s) { return WindowSize(v, s); }},
    {"fullscreen", [](const std::string& v, WindowSettings& s) { return YesOrNo(v, s.fullscreen); }},
    {"scaling", [](const std::string& v, WindowSettings& s) {
         if (v != "fit" && v != "integer") return false;
         s.scaling = v;
         return true;
     }},
    {"volume", [](const std::string& v, WindowSettings& s) { return WholeNumber(v, 0, 100, s.volume); }},
    {"mouse-speed", [](const std::string& v, WindowSettings& s) { return ParseMouseSpeed(v, s.mouseSpeedX, s.mouseSpeedY); }},
    {"screenshots", [](const std::string& v, WindowSettings& s) {
         s.screenshots = v;
         return true;
     }},
};

// One "key value" line into the settings; false when it is not one.
bool ParseLine(const std::string& key, const std::string& value, WindowSettings& s) {
    // An unknown key and a known key with a bad value both end as false, so the caller reports
    // them alike.
    for (const SettingKey& known : SettingKeys)
        if (key == known.name) return known.parse(value, s);
    return false;
}

// A damaged line as the terminal may show it: bytes other than printable
// ASCII (escape sequences, say) come out as \xHH.
std::string Printable(const std::string& line) {
    std::string shown;
    for (const char c : line) {
        // Where char is signed, a byte above 0x7F would be negative and print as more than two hex
        // digits.
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, as \x5C, so a \x in the result always marks an escaped
        // byte and never text from the file.
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            shown += c;
            continue;
        }
        // Four characters, such as \x1B, and the closing null.
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        shown += escaped;
    }
    return shown;
}

constexpr std::size_t MostSettingsBytes = 64 * 1024;  // a few lines; anything much larger is not one

// Earlier versions kept the file in a folder of another name: that folder
// moves to the new name once. Where it cannot, its file is read this time
// and the next save makes the new folder.
std::string MoveOldFolder(const std::string& path) {
    const std::filesystem::path file = PathFromUtf8(path), folder = file.parent_path();
    const std::filesystem::path old = folder.parent_path() / OldSettingsFolderName;
    std::error_code error;
    // symlink_status looks at the link itself: a dangling link under the new name still counts as
    // there, and an old folder that is only a link is not moved.
    if (folder.filename() != SettingsFolderName || std::filesystem::exists(std::filesystem::symlink_status(folder, error)) ||
        !std::filesystem::is_directory(std::filesystem::symlink_status(old, error)))
        return path;
    std::filesystem::rename(old, folder, error);
    if (!error) return path;
    std::fprintf(stderr, "drmvl: cannot move the old settings folder %s to %s (%s)\n", Utf8FromPath(old).c_str(),
                 Utf8FromPath(folder).c_str(),
                 error.message().c_str());
    return Utf8FromPath(old / file.filename());
}

}  // namespace

#ifndef _WIN32  // Windows keeps it in %APPDATA%\drmvl (src/platform/windows)
std::string WindowSettingsPath() {
    // The environment's folder comes first, then .config under the home folder. With neither, the
    // empty path makes LoadWindowSettings return the defaults and SaveWindowSettings refuse.
    std::filesystem::path folder = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
    if (folder.empty()) {
        const std::filesystem::path home = HomeFolder();
        if (home.empty()) return "";
        folder = home / ".config";
    }
    return (folder / SettingsFolderName / "window.conf").string();
}
#endif

bool ParseWindowSettings(const std::string& text, WindowSettings& settings, std::string& problem) {
    // Lines are read into a copy, so one bad line leaves the caller's settings untouched. Keys the
    // text lacks keep the values passed in, and a repeated key takes its last value.
    WindowSettings read = settings;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // getline cuts at the newline only, so a file with Windows line ends leaves a carriage
        // return here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || line[start] == '#') continue;
        std::istringstream words(line);
        std::string key, value, more;
        words >> key >> value;
        // Exactly two words make a line: "volume" alone and "window 640 x480" are both refused.
        if (value.empty() || (words >> more) || !ParseLine(key, value, read)) {
            // Cut to 60 bytes before escaping, so the shown text is at most 240 characters.
            problem = "line " + std::to_string(number) + ": '" + Printable(line.substr(0, 60)) + "'";
            return false;
        }
    }
    settings = read;
    return true;
}

std::string FormatWindowSettings(const WindowSettings& s) {
    std::string text = "# DRUMVALLOR's window; options on the command line win over these.\n";
    // A scale of 0 stands for none chosen and is left out: "scale 0" is below the parser's range
    // and would get the whole file refused.
    if (s.scale > 0) text += "scale " + std::to_string(s.scale) + "\n";
    if (s.windowWidth > 0 && s.windowHeight > 0)
        text += "window " + std::to_string(s.windowWidth) + "x" + std::to_string(s.windowHeight) + "\n";
    text += std::string("fullscreen ") + (s.fullscreen ? "yes" : "no") + "\n";
    if (!s.scaling.empty()) text += "scaling " + s.scaling + "\n";
    text += "volume " + std::to_string(s.volume) + "\n";
    text += "mouse-speed " + std::to_string(s.mouseSpeedX) + "," + std::to_string(s.mouseSpeedY) + "\n";
    if (!s.screenshots.empty()) text += "screenshots " + s.screenshots + "\n";
    return text;
}

WindowSettings LoadWindowSettings(const std::string& path) {
    WindowSettings settings;
    if (path.empty()) return settings;
    const std::string from = MoveOldFolder(path);
    std::string text, why;
    switch (ReadSmallFile(from, MostSettingsBytes, text, why)) {
        case SmallFileRead::Missing: return settings;
        case SmallFileRead::Refused:
            std::fprintf(stderr, "drmvl: ignoring the settings file %s (%s)\n", from.c_str(), why.c_str());
            return settings;
        case SmallFileRead::Unreadable:
            std::fprintf(stderr, "drmvl: cannot read the settings file %s (%s); it is kept as it is\n", from.c_str(),
                         why.c_str());
            return settings;
        case SmallFileRead::Read: break;
    }
    // Stands as the reason when the size test alone fails, since the parser, which sets its own,
    // is then not run.
    std::string problem = "too large";
    if (text.size() > MostSettingsBytes || !ParseWindowSettings(text, settings, problem)) {
        std::fprintf(stderr, "drmvl: ignoring the damaged settings file %s (%s)\n", from.c_str(), problem.c_str());
        return WindowSettings{};
    }
    return settings;
}

bool SaveWindowSettings(const std::string& path, const WindowSettings& settings, std::string& why) {
    if (path.empty()) {
        why = "the window's settings are not kept: no home folder is known";
        return false;
    }
    const std::filesystem::path folder = PathFromUtf8(path).parent_path();
    std::error_code error;
    // The result is judged by `error`, as the return value is also false when the folder already
    // exists.
    std::filesystem::create_directories(folder, error);
    if (error) {
        why = "the window's settings are not kept: cannot use the folder " + Utf8FromPath(folder) + " (" + error.message() + ")";
        return false;
    }
    // A file we could not read holds settings we do not know: it stays.
    std::string old, reason;
    // Only the outcome matters here and the text read is dropped. A missing file or a readable
    // one, even with damaged lines, goes on to be replaced; `reason` comes from whichever step
    // failed.
    const SmallFileRead found = ReadSmallFile(path, MostSettingsBytes, old, reason);
    if ((found == SmallFileRead::Refused || found == SmallFileRead::Unreadable) ||
        !ReplaceWholeFile(path, FormatWindowSettings(settings), reason)) {
        why = "the window's settings could not be saved to " + path + " (" + reason + ")";
        return false;
    }
    return true;
}

// Lays the command line over the stored settings, working on its own copy. For the scale and the
// texts, 0 or empty means not given.
WindowSettings WithOptions(WindowSettings settings, const Options& options) {
    if (options.scale > 0) {
        // A scale asked for names the window's size too.
        settings.scale = options.scale;
        // Zero sizes also keep FormatWindowSettings from writing a "window" line beside the new
        // scale.
        settings.windowWidth = settings.windowHeight = 0;
    }
    // The option can only turn fullscreen on; without it the stored choice stands.
    if (options.fullscreen) settings.fullscreen = true;
    if (!options.scaling.empty()) settings.scaling = options.scaling;
    // A volume of 0 is a valid choice, so a separate flag tells whether one was given.
    if (options.volumeGiven) settings.volume = options.volume;
    if (options.mouseSpeedGiven) {
        settings.mouseSpeedX = options.mouseSpeedX;
        settings.mouseSpeedY = options.mouseSpeedY;
    }
    if (!options.screenshots.empty()) settings.screenshots = options.screenshots;
    return settings;
}
