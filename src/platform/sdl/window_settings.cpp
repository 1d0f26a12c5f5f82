#include "platform/sdl/window_settings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/utf8_path.h"

namespace {

bool WholeNumber(const std::string& text, int low, int high, int& value) {
    if (text.empty() || text.size() > 6) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const int number = std::atoi(text.c_str());
    if (number < low || number > high) return false;
    value = number;
    return true;
}

// One "key value" line into the settings; false when it is not one.
bool ParseLine(const std::string& key, const std::string& value, WindowSettings& s) {
    if (key == "scale") return WholeNumber(value, 1, 8, s.scale);
    if (key == "volume") return WholeNumber(value, 0, 100, s.volume);
    if (key == "fullscreen") {
        if (value != "yes" && value != "no") return false;
        s.fullscreen = value == "yes";
        return true;
    }
    if (key == "mouse-speed") return ParseMouseSpeed(value, s.mouseSpeedX, s.mouseSpeedY);
    if (key == "window") {
        const std::size_t x = value.find('x');
        if (x == std::string::npos) return false;
        return WholeNumber(value.substr(0, x), 320, 16384, s.windowWidth) &&
               WholeNumber(value.substr(x + 1), 240, 16384, s.windowHeight);
    }
    return false;
}

}  // namespace

#ifndef _WIN32  // Windows keeps it in %APPDATA%\drmvl (src/platform/windows)
std::string WindowSettingsPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path folder;
    if (config != nullptr && config[0] == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] == '\0') return "";
        folder = std::filesystem::path(home) / ".config";
    }
    return (folder / "drumvallor" / "window.conf").string();
}
#endif

bool ParseWindowSettings(const std::string& text, WindowSettings& settings, std::string& problem) {
    WindowSettings read = settings;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || line[start] == '#') continue;
        std::istringstream words(line);
        std::string key, value, more;
        words >> key >> value;
        if (value.empty() || (words >> more) || !ParseLine(key, value, read)) {
            problem = "line " + std::to_string(number) + ": '" + line.substr(0, 60) + "'";
            return false;
        }
    }
    settings = read;
    return true;
}

std::string FormatWindowSettings(const WindowSettings& s) {
    std::string text = "# DRUMVALLOR's window; options on the command line win over these.\n";
    if (s.scale > 0) text += "scale " + std::to_string(s.scale) + "\n";
    if (s.windowWidth > 0 && s.windowHeight > 0)
        text += "window " + std::to_string(s.windowWidth) + "x" + std::to_string(s.windowHeight) + "\n";
    text += std::string("fullscreen ") + (s.fullscreen ? "yes" : "no") + "\n";
    text += "volume " + std::to_string(s.volume) + "\n";
    text += "mouse-speed " + std::to_string(s.mouseSpeedX) + "," + std::to_string(s.mouseSpeedY) + "\n";
    return text;
}

WindowSettings LoadWindowSettings(const std::string& path) {
    WindowSettings settings;
    if (path.empty()) return settings;
    std::ifstream file(PathFromUtf8(path), std::ios::binary);
    if (!file) return settings;
    std::string text;
    char chunk[4096];
    // A settings file is a few lines; anything much larger is not one.
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(file.gcount()));
        if (text.size() > 64 * 1024) break;
    }
    std::string problem = "too large";
    if (text.size() > 64 * 1024 || !ParseWindowSettings(text, settings, problem)) {
        std::fprintf(stderr, "drmvl: ignoring the damaged settings file %s (%s)\n", path.c_str(), problem.c_str());
        return WindowSettings{};
    }
    return settings;
}

bool SaveWindowSettings(const std::string& path, const WindowSettings& settings) {
    if (path.empty()) return false;
    std::error_code error;
    const std::filesystem::path target = PathFromUtf8(path);
    std::filesystem::create_directories(target.parent_path(), error);
    const std::filesystem::path temporary = PathFromUtf8(path + ".new");
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return false;
        file << FormatWindowSettings(settings);
        file.flush();
        if (!file) {
            file.close();
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, target, error);
    if (!error) return true;
    std::filesystem::remove(temporary, error);
    return false;
}

WindowSettings WithOptions(WindowSettings settings, const Options& options) {
    if (options.scale > 0) {
        // A scale asked for names the window's size too.
        settings.scale = options.scale;
        settings.windowWidth = settings.windowHeight = 0;
    }
    if (options.fullscreen) settings.fullscreen = true;
    if (options.volumeGiven) settings.volume = options.volume;
    if (options.mouseSpeedGiven) {
        settings.mouseSpeedX = options.mouseSpeedX;
        settings.mouseSpeedY = options.mouseSpeedY;
    }
    return settings;
}
