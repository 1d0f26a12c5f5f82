// Where the data files are read from, chosen once at start.
#pragma once

#include <optional>
#include <string>

// The machine's choice of data folder, held by the Machine.
struct FilesState {
    std::optional<std::string> dataFolder;
};

// The folder: dataOption (--data) when not empty; else the current directory
// when it holds any of the data files; else <executable's folder>/data when
// that does; else the executable's folder.
std::string ChooseDataFolder(const std::string& dataOption);
void SetDataFolder(const std::string& folder);
// The folder in use; chosen from TheOptions() on first use if none was set.
const std::string& DataFolder();
// Forget the choice.
void ResetDataFolder();
