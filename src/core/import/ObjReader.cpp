#include "import/ObjReader.h"

#include "geometry/MeshBounds.h"
#include "import/MeshImportFinish.h"
#include "import/StreamNumbers.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <string_view>
#include <vector>

namespace tavrel {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void SkipBlanks(std::string_view& text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
}

// The next white-space separated word; empty when the text has none.
std::string_view TakeWord(std::string_view& text) {
    SkipBlanks(text);
    size_t length = 0;
    while (length < text.size() && !IsSpace(text[length]))
        ++length;
    const std::string_view word = text.substr(0, length);
    text.remove_prefix(length);
    return word;
}

void ReadVertex(std::string_view rest, TriangleMesh& mesh) {
    float p[3];
    for (float& value : p) {
        SkipBlanks(rest);
        size_t used = ScanStreamFloat(rest, value);
        if (used == 0 && (used = ScanNonFiniteFloat(rest)) > 0) value = std::numeric_limits<float>::quiet_NaN();
        if (used == 0) return; // not a vertex after all; the line is ignored
        rest.remove_prefix(used);
    }
    mesh.positions.insert(mesh.positions.end(), {p[0], p[1], p[2]});
    WidenBounds(mesh, p[0], p[1], p[2]);
}

// The signed vertex number a corner word starts with ("7/3/2" is 7). Numbers beyond the
// 32-bit range, where atoi has no defined result, are kept too large to name a vertex.
bool CornerNumber(std::string_view word, int64_t& number) {
    const bool negative = !word.empty() && word.front() == '-';
    if (!word.empty() && (word.front() == '-' || word.front() == '+')) word.remove_prefix(1);
    if (word.empty() || !IsDigit(word.front())) return false;
    constexpr int64_t beyondInt = int64_t{1} << 32;
    number = 0;
    for (size_t i = 0; i < word.size() && IsDigit(word[i]) && number < beyondInt; ++i) {
        number = number * 10 + (word[i] - '0');
    }
    if (negative) number = -number;
    return true;
}

void ReadFace(std::string_view rest, TriangleMesh& mesh, size_t firstVertex, std::vector<uint32_t>& corners) {
    const auto vertices = static_cast<int64_t>(mesh.positions.size() / 3 - firstVertex);
    corners.clear();
    for (std::string_view word = TakeWord(rest); !word.empty(); word = TakeWord(rest)) {
        int64_t k = 0;
        if (!CornerNumber(word, k) || k == 0) continue;
        const int64_t vertex = k > 0 ? k - 1 : vertices + k;
        if (vertex < 0 || vertex >= vertices) continue; // only vertices above the face can be named
        corners.push_back(static_cast<uint32_t>(firstVertex + static_cast<size_t>(vertex)));
    }
    for (size_t j = 1; j + 1 < corners.size(); ++j) {
        const uint32_t a = corners[0], b = corners[j], c = corners[j + 1];
        if (a == b || b == c || a == c) continue;
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
}

} // namespace

ImportResult ReadObjModel(const std::string& path) {
    ImportResult result;
    std::error_code ec;
    std::ifstream file;
    if (!std::filesystem::is_directory(path, ec)) file.open(path);
    if (!file.is_open()) {
        result.error = "OBJ: cannot open file.";
        return result;
    }

    TriangleMesh mesh;
    ResetBoundsForReading(mesh);
    mesh.positions.reserve(32768);
    ReadObjRecords(file, mesh);
    if (mesh.positions.empty() || mesh.indices.empty()) {
        result.error = "OBJ: no geometry found (need at least 'v' and 'f' records).";
        return result;
    }
    FinishMeshImport(std::move(mesh), result);
    return result;
}

void ReadObjRecords(std::istream& stream, TriangleMesh& mesh) {
    // Face numbers count the vertices of this text only.
    const size_t firstVertex = mesh.positions.size() / 3;
    std::string line;
    std::vector<uint32_t> corners;
    while (std::getline(stream, line)) {
        std::string_view rest(line);
        if (rest.ends_with('\r')) rest.remove_suffix(1);
        SkipBlanks(rest);
        if (rest.empty() || rest.front() == '#') continue;
        const std::string_view word = TakeWord(rest);
        if (word == "v") {
            ReadVertex(rest, mesh);
        } else if (word == "f") {
            ReadFace(rest, mesh, firstVertex, corners);
        }
    }
}

} // namespace tavrel
