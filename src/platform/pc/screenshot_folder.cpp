// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pc/screenshot_folder.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/pc/files.h"

namespace fs = std::filesystem;

#ifdef _WIN32
// The Windows build knows no XDG folders: F12 saves where it is told, else
// into the current directory.
std::string PicturesFolder() { return ""; }
#else
namespace {

// The folder a user-dirs.dirs line names: "$HOME/..." or an absolute path,
// in double quotes with backslash escapes; empty for anything else.
fs::path NamedFolder(const std::string& quoted, const fs::path& home) {
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return {};
    std::string value;
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        if (quoted[i] == '\\' && i + 2 < quoted.size()) ++i;
        value += quoted[i];
    }
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
        return home.empty() ? fs::path() : home / value.substr(value.size() > 5 ? 6 : 5);
    return value.starts_with('/') ? fs::path(value) : fs::path();
}

}  // namespace

std::string PicturesFolder() {
    const fs::path home = HomeFolder();
    fs::path configHome = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
    if (configHome.empty() && !home.empty()) configHome = home / ".config";
    fs::path pictures;
    if (!configHome.empty()) {
        std::ifstream dirs(configHome / "user-dirs.dirs");
        const std::string key = "XDG_PICTURES_DIR=";
        for (std::string line; std::getline(dirs, line);)
            if (line.rfind(key, 0) == 0) pictures = NamedFolder(line.substr(key.size()), home);
    }
    if (pictures.empty() && !home.empty()) pictures = home / "Pictures";
    return pictures.lexically_normal().string();
}
#endif

std::string ScreenshotFolder(const std::string& given) {
    if (!given.empty()) return given;
    if (DataFolderSource() != DataSource::Installed) return "";
    const std::string pictures = PicturesFolder();
    if (pictures.empty()) return "";
    const fs::path folder = fs::path(pictures) / "DRUMVALLOR";
    std::error_code error;
    fs::create_directories(folder, error);
    return folder.string();
}
