// SPDX-License-Identifier: GPL-2.0-or-later
// A scratch folder for a test's files, removed afterwards; and the current
// directory moved into it for the length of a test when asked.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "drmvl-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    // A folder named for the test and the run rather than at random: a
    // death test's child that starts the program afresh (on Windows) and runs
    // the test again up to its death test comes to the same folder.
    struct ForDeathTests {};
    explicit TempFolder(ForDeathTests) {
        static std::string test;
        static int made = 0;
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "none";
        made = name == test ? made + 1 : 1;
        test = name;
        const char* run = std::getenv("DRMVL_TEST_RUN");
        const std::filesystem::path path = std::filesystem::temp_directory_path() /
            ("drmvl-death-" + std::string(run ? run : "0") + "-" + name + "-" + std::to_string(made));
        std::error_code error;
        std::filesystem::create_directories(path, error);
        path_ = path.string();
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }

    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream out(File(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void WriteText(const std::string& name, const std::string& text) const {
        std::ofstream out(File(name), std::ios::binary);
        out << text;
    }
    std::vector<std::uint8_t> Read(const std::string& name) const {
        std::ifstream in(File(name), std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string path_;
};

// Works in another directory until the end of the scope.
class InDirectory {
public:
    // The old directory is recorded before the switch. If the switch throws, the destructor does
    // not run and nothing needs restoring.
    explicit InDirectory(const std::string& path) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~InDirectory() {
        std::error_code error;
        std::filesystem::current_path(previous_, error);
    }
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

private:
    std::filesystem::path previous_;
};
