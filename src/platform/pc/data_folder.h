// SPDX-License-Identifier: GPL-2.0-or-later
// Where the data files are read from, chosen once at start, and where a game
// keeps its score table: one choice for every system, built on the few calls
// each system's file layer supplies.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Where the data folder was found.
enum class DataSource {
    Option,            // --data
    CurrentDirectory,  // the current directory holds data files
    BesideProgram,     // <program folder>/data, as in the build tree
    Installed,         // the installed data folder, relative to the program
    ProgramFolder,     // nothing found: the program's folder (start-up reports what is missing)
};

struct DataChoice {
    std::string folder;
    DataSource source = DataSource::Option;
};

// The machine's choice of data folder, held by the Machine.
struct FilesState {
    std::optional<DataChoice> dataFolder;
    std::string dataOption;    // --data
    std::string scoresOption;  // --scores
};

// The installed data folder relative to the program's folder, as configured
// for installation (for example "../share/games/drmvl"; "." where the data
// sits beside the program).
const char* InstalledDataFromProgram();

// The folder: dataOption (--data) when not empty; else the current directory
// when it holds any of the data files; else <programFolder>/data when that
// does; else the installed data folder relative to programFolder when that
// does; else programFolder.
DataChoice ChooseData(const std::string& dataOption, const std::filesystem::path& programFolder);
// The same for this program, from its own folder.
DataChoice ChooseData(const std::string& dataOption);
std::string ChooseDataFolder(const std::string& dataOption);

// What the command line says of the files (--data, --scores), handed over at
// start-up.
void SetFileOptions(const std::string& dataOption, const std::string& scoresOption);

void SetDataFolder(const DataChoice& choice);
void SetDataFolder(const std::string& folder);  // as if given by --data
// The folder in use; chosen from the --data given to SetFileOptions on first
// use if none was set.
const std::string& DataFolder();
DataSource DataFolderSource();
// Forget the choice.
void ResetDataFolder();

// ---- What each system's file layer supplies -----------------------------------

// The folder the running program was started from; the current directory
// when the system cannot tell.
std::filesystem::path ProgramFolder();
// The user's own folder for the files of a game that took its data from its
// installed folder, made when missing; empty when the system names none.
std::filesystem::path UserGameFolder();
