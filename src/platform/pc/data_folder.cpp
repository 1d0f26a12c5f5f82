// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pc/data_folder.h"

#include <system_error>

#include "platform/machine.h"
#include "platform/pc/pc_machine.h"
#include "platform/utf8_path.h"

namespace fs = std::filesystem;

namespace {

// Settles which folder supplies the data files and, from how that folder was found, where the
// score file goes. The choice is made lazily and kept in the machine's file state, so
// SetFileOptions has to run before the first DataFolder call to have an effect on it.
// ResetDataFolder empties the choice, and the next query searches again.
constexpr const char* DataFileNames[] = {"DRMVL.IMG", "DRMVL.SH1", "DRMVL.SH2", "DRMVL.FNT"};
constexpr const char* ScoreFileName = "DRMVL.SCO";

std::optional<DataChoice>& Chosen() { return TheMachine().files.dataFolder; }

bool HoldsDataFiles(const fs::path& folder) {
    // With the error code, a folder that cannot be examined counts as not holding the file instead
    // of throwing.
    std::error_code error;
    for (const char* name : DataFileNames)
        if (fs::is_regular_file(folder / name, error)) return true;
    return false;
}

// "." is the program's folder as it is, without the trailing separator that
// normalising would leave.
fs::path InstalledFolder(const fs::path& programFolder) {
    const fs::path relative = InstalledDataFromProgram();
    // Resolved on the text alone: /usr/bin with ../share/games/drmvl becomes
    // /usr/share/games/drmvl.
    return relative == "." ? programFolder : (programFolder / relative).lexically_normal();
}

}  // namespace

DataChoice ChooseData(const std::string& dataOption, const fs::path& programFolder) {
    // Taken without looking for data files, so a mistyped folder is not replaced by a search.
    if (!dataOption.empty()) return {dataOption, DataSource::Option};
    if (HoldsDataFiles(".")) return {".", DataSource::CurrentDirectory};
    if (HoldsDataFiles(programFolder / "data")) return {Utf8FromPath(programFolder / "data"), DataSource::BesideProgram};
    const fs::path installed = InstalledFolder(programFolder);
    if (HoldsDataFiles(installed)) return {Utf8FromPath(installed), DataSource::Installed};
    return {Utf8FromPath(programFolder), DataSource::ProgramFolder};
}

DataChoice ChooseData(const std::string& dataOption) { return ChooseData(dataOption, ProgramFolder()); }

std::string ChooseDataFolder(const std::string& dataOption) { return ChooseData(dataOption).folder; }

void SetFileOptions(const std::string& dataOption, const std::string& scoresOption) {
    TheMachine().files.dataOption = dataOption;
    TheMachine().files.scoresOption = scoresOption;
}

void SetDataFolder(const DataChoice& choice) { Chosen() = choice; }

// Marked as Option, which keeps ScoreFilePath off the user's own folder.
void SetDataFolder(const std::string& folder) { Chosen() = DataChoice{folder, DataSource::Option}; }

const std::string& DataFolder() {
    std::optional<DataChoice>& chosen = Chosen();
    if (!chosen) chosen = ChooseData(TheMachine().files.dataOption);
    return chosen->folder;
}

DataSource DataFolderSource() {
    // Called for its side effect: it fills the choice that the next line dereferences.
    DataFolder();
    return Chosen()->source;
}

void ResetDataFolder() { Chosen().reset(); }

std::string ScoreFilePath() {
    const std::string& named = TheMachine().files.scoresOption;
    if (!named.empty()) return named;
    // A bare name resolves against the current directory; only installed data sends scores to the
    // user's folder.
    if (DataFolderSource() != DataSource::Installed) return ScoreFileName;
    const fs::path folder = UserGameFolder();
    return folder.empty() ? ScoreFileName : Utf8FromPath(folder / ScoreFileName);
}
