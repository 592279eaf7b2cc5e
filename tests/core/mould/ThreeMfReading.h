#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavrel::test {

// A mesh object of a 3MF file as lib3mf reads it back.
struct ThreeMfMesh {
    std::string name;
    std::vector<float> positions;
    std::vector<uint32_t> indices;
    bool manifoldAndOriented = false; // lib3mf's own verdict
};

// The file's mesh objects in file order; nothing when lib3mf cannot read it.
std::optional<std::vector<ThreeMfMesh>> ReadThreeMf(const std::string& path);

} // namespace tavrel::test
