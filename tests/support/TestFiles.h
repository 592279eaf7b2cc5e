#pragma once

#include <filesystem>
#include <string>

namespace tavrel::test {

// A fresh folder under the system temp folder, removed again when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::string File(const std::string& name) const { return (path / name).string(); }

private:
    std::filesystem::path path;
};

void WriteFile(const std::string& path, const std::string& content);
std::string ReadFile(const std::string& path);

} // namespace tavrel::test
