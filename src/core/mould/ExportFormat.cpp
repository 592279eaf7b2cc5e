#include "mould/ExportFormat.h"

namespace tavrel {

std::vector<std::string> ExportFiles(ExportFormat format, const std::string& base) {
    switch (format) {
    case ExportFormat::Step: return {base + "_a.step", base + "_b.step"};
    case ExportFormat::Stl: return {base + "_a.stl", base + "_b.stl"};
    case ExportFormat::ThreeMf: return {base + ".3mf"};
    }
    return {};
}

} // namespace tavrel
