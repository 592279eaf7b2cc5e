#include "import/StlReader.h"

#include "geometry/MeshBounds.h"
#include "import/MeshImportFinish.h"
#include "import/StreamNumbers.h"
#include "import/VertexWelder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace tavrel {
namespace {

static_assert(std::endian::native == std::endian::little, "binary STL is read by copying little-endian bytes");

constexpr std::streamoff headerBytes = 80;
constexpr std::streamoff facetBytes = 50;
constexpr std::streamoff cornersOffset = 12; // after the facet normal
constexpr size_t chunkFacets = 16384;        // about 800 KB per read

// A failed read leaves the mesh as it was before.
class MeshRollback {
public:
    explicit MeshRollback(TriangleMesh& mesh)
        : mesh(mesh), positions(mesh.positions.size()), indices(mesh.indices.size()), boundsMin(mesh.boundsMin),
          boundsMax(mesh.boundsMax) {}
    void Restore() {
        mesh.positions.resize(positions);
        mesh.indices.resize(indices);
        mesh.boundsMin = boundsMin;
        mesh.boundsMax = boundsMax;
    }

private:
    TriangleMesh& mesh;
    size_t positions, indices;
    std::array<float, 3> boundsMin, boundsMax;
};

void AppendTriangle(TriangleMesh& mesh, uint32_t a, uint32_t b, uint32_t c) {
    if (a == b || b == c || a == c) return; // collapsed by welding
    mesh.indices.push_back(a);
    mesh.indices.push_back(b);
    mesh.indices.push_back(c);
}

// Bytes from the read position to the end, when the stream can tell.
std::optional<uint64_t> BytesLeft(std::istream& stream) {
    const std::streampos here = stream.tellg();
    if (here < 0 || !stream.seekg(0, std::ios::end)) return std::nullopt;
    const std::streampos end = stream.tellg();
    stream.seekg(here);
    if (end < here) return std::nullopt;
    return static_cast<uint64_t>(end - here);
}

bool ReadCount(std::istream& stream, uint32_t& count) {
    char bytes[4];
    if (!stream.seekg(headerBytes) || !stream.read(bytes, sizeof bytes)) return false;
    std::memcpy(&count, bytes, sizeof bytes);
    return true;
}

bool IsBinaryStl(std::istream& stream, std::streamoff size) {
    if (size < headerBytes + 4) return false;
    uint32_t count = 0;
    const bool read = ReadCount(stream, count);
    stream.clear();
    stream.seekg(0);
    return read && static_cast<uint64_t>(size) == uint64_t{84} + uint64_t{50} * count;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// White-space separated words of a stream, read in large blocks.
class WordReader {
public:
    explicit WordReader(std::istream& stream) : stream(stream), buffer(1 << 16) {}

    // Empty at the end of the stream. The view lasts until the next call.
    std::string_view Next() {
        for (;;) {
            while (pos < end && IsSpace(buffer[pos]))
                ++pos;
            if (pos < end) break;
            if (!Refill()) return {};
        }
        size_t length = 0;
        for (;;) {
            while (pos + length < end && !IsSpace(buffer[pos + length]))
                ++length;
            if (pos + length < end || !Refill()) break;
        }
        const std::string_view word(buffer.data() + pos, length);
        pos += length;
        return word;
    }

    // The rest of the last word, from `used` characters on, is read again.
    void GiveBack(std::string_view word, size_t used) { pos = static_cast<size_t>(word.data() - buffer.data()) + used; }

private:
    // Moves the unread rest to the front and appends what the stream has; false when it had nothing.
    bool Refill() {
        std::memmove(buffer.data(), buffer.data() + pos, end - pos);
        end -= pos;
        pos = 0;
        if (end == buffer.size()) buffer.resize(buffer.size() * 2);
        stream.read(buffer.data() + end, static_cast<std::streamsize>(buffer.size() - end));
        const auto got = static_cast<size_t>(stream.gcount());
        end += got;
        return got > 0;
    }

    std::istream& stream;
    std::vector<char> buffer;
    size_t pos = 0;
    size_t end = 0;
};

bool ReadNumber(WordReader& words, float& value) {
    const std::string_view word = words.Next();
    size_t used = ScanStreamFloat(word, value);
    if (used == 0 && (used = ScanNonFiniteFloat(word)) > 0) value = std::numeric_limits<float>::quiet_NaN();
    if (used == 0) return false;
    words.GiveBack(word, used);
    return true;
}

} // namespace

ImportResult ReadStlModel(const std::string& path) {
    ImportResult result;
    std::error_code ec;
    std::ifstream file;
    if (!std::filesystem::is_directory(path, ec)) file.open(path, std::ios::binary);
    const std::streamoff size = file.seekg(0, std::ios::end) ? std::streamoff(file.tellg()) : -1;
    if (!file.is_open() || size < 0) {
        result.error = "STL: cannot open file.";
        return result;
    }
    if (size == 0) {
        result.error = "STL: empty file.";
        return result;
    }

    TriangleMesh mesh;
    ResetBoundsForReading(mesh);
    const bool read =
        IsBinaryStl(file, size) ? ReadStlBinary(file, mesh, result.error) : ReadStlAscii(file, mesh, result.error);
    if (!read) return result;
    if (mesh.positions.empty() || mesh.indices.empty()) {
        result.error = "STL: no triangles found.";
        return result;
    }
    FinishMeshImport(std::move(mesh), result);
    return result;
}

bool ReadStlBinary(std::istream& stream, TriangleMesh& mesh, std::string& error) {
    uint32_t count = 0;
    if (!ReadCount(stream, count)) {
        error = "STL: failed to read triangle count.";
        return false;
    }
    // A damaged count must not reserve more than the stream can hold.
    const uint64_t available = BytesLeft(stream).value_or(chunkFacets * facetBytes) / facetBytes;
    const size_t expected = static_cast<size_t>(std::min<uint64_t>(count, available));
    mesh.positions.reserve(mesh.positions.size() + expected * 9 / 2);
    mesh.indices.reserve(mesh.indices.size() + expected * 3);
    VertexWelder welder(mesh, expected * 3 / 2 + 16);

    MeshRollback rollback(mesh);
    const size_t chunkSize = std::clamp<size_t>(expected, 1, chunkFacets);
    std::vector<char> chunk(chunkSize * facetBytes);
    std::vector<float> corners(chunkSize * 9);
    std::vector<uint32_t> cornerVertices(chunkSize * 3);
    for (uint32_t done = 0; done < count;) {
        const size_t facets = std::min<size_t>(count - done, chunkSize);
        if (!stream.read(chunk.data(), static_cast<std::streamsize>(facets * facetBytes))) {
            rollback.Restore();
            error = "STL: unexpected end of file.";
            return false;
        }
        for (size_t f = 0; f < facets; ++f) {
            std::memcpy(&corners[9 * f], chunk.data() + f * facetBytes + cornersOffset, 9 * sizeof(float));
        }
        welder.AddPoints(corners.data(), 3 * facets, cornerVertices.data());
        for (size_t f = 0; f < facets; ++f) {
            AppendTriangle(mesh, cornerVertices[3 * f], cornerVertices[3 * f + 1], cornerVertices[3 * f + 2]);
        }
        done += static_cast<uint32_t>(facets);
    }
    return true;
}

bool ReadStlAscii(std::istream& stream, TriangleMesh& mesh, std::string& error) {
    stream.seekg(0);
    WordReader words(stream);
    VertexWelder welder(mesh, 0);
    MeshRollback rollback(mesh);
    float group[9];
    int corners = 0;
    for (std::string_view word = words.Next(); !word.empty(); word = words.Next()) {
        if (word != "vertex") continue;
        for (int k = 0; k < 3; ++k) {
            if (!ReadNumber(words, group[3 * corners + k])) {
                rollback.Restore();
                error = "STL (ascii): malformed vertex.";
                return false;
            }
        }
        if (++corners < 3) continue;
        const uint32_t a = welder.Add(group[0], group[1], group[2]);
        const uint32_t b = welder.Add(group[3], group[4], group[5]);
        const uint32_t c = welder.Add(group[6], group[7], group[8]);
        AppendTriangle(mesh, a, b, c);
        corners = 0;
    }
    return true;
}

} // namespace tavrel
