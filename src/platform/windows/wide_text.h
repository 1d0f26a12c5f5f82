// Paths and texts are UTF-8 inside the program; Windows takes and gives
// UTF-16 at its system calls.
#pragma once

#include <filesystem>
#include <string>

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& wide);
// A path of the system, as the program's UTF-8 text.
inline std::string Utf8Path(const std::filesystem::path& path) { return Narrow(path.wstring()); }
// The system's path for a UTF-8 text.
inline std::filesystem::path SystemPath(const std::string& utf8) { return std::filesystem::path(Widen(utf8)); }
