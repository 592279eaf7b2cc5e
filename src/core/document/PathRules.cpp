#include "document/PathRules.h"

namespace tavrel {
namespace fs = std::filesystem;

std::string RelativePathTo(const std::string& path, const fs::path& baseFolder) {
    if (path.empty()) return {};
    try {
        const fs::path base = baseFolder.empty() ? fs::current_path() : baseFolder;
        const fs::path relative = fs::weakly_canonical(path).lexically_relative(fs::weakly_canonical(base));
        return relative.empty() ? path : relative.string();
    } catch (const std::exception&) {
        return path;
    }
}

std::string ResolvePathIn(const std::string& text, const fs::path& baseFolder) {
    if (text.empty()) return {};
    std::error_code ec;
    const fs::path resolved = fs::canonical(baseFolder / text, ec);
    return ec ? text : resolved.string();
}

fs::path BaseFolderOf(const std::string& filePath) { return fs::path(filePath).parent_path(); }

} // namespace tavrel
