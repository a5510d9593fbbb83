#pragma once
// A private copy of the small, consistent data set in tests/fixtures/data/minimal (tables and the
// templates they name), in a fresh temporary folder, so that a test can break one piece of it.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

namespace data_test {

inline std::filesystem::path FixtureDir() {
    return std::filesystem::path(EMBERFIELD_SOURCE_ASSETS).parent_path() / "tests/fixtures/data/minimal";
}

class DataFixture {
public:
    DataFixture() {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("emberfield_data_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        std::filesystem::copy(FixtureDir(), root_, std::filesystem::copy_options::recursive);
    }
    ~DataFixture() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    DataFixture(const DataFixture&) = delete;
    DataFixture& operator=(const DataFixture&) = delete;

    const std::filesystem::path& Root() const { return root_; }

    // Resources are addressed as the game addresses them: "Data/Skill", "Data/Stage/Stage01".
    nlohmann::json Read(const std::string& resource) const {
        std::ifstream in(PathOf(resource));
        return nlohmann::json::parse(in);
    }
    void Write(const std::string& resource, const nlohmann::json& value) { WriteText(resource, value.dump(1)); }
    void WriteText(const std::string& resource, const std::string& text) {
        std::filesystem::create_directories(PathOf(resource).parent_path());
        std::ofstream(PathOf(resource)) << text;
    }
    void Edit(const std::string& resource, const std::function<void(nlohmann::json&)>& edit) {
        nlohmann::json value = Read(resource);
        edit(value);
        Write(resource, value);
    }
    void Remove(const std::string& resource) { std::filesystem::remove(PathOf(resource)); }

private:
    std::filesystem::path PathOf(const std::string& resource) const { return root_ / (resource + ".json"); }
    std::filesystem::path root_;
};

inline std::string Joined(const std::vector<std::string>& lines) {
    std::ostringstream out;
    for (const auto& line : lines) out << line << '\n';
    return out.str();
}

} // namespace data_test
