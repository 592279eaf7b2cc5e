#pragma once

#include "mould/PrintMesh.h"

#include <string>
#include <vector>

namespace tavrel {

// One object of a 3MF file: the name a slicer lists it by and its mesh.
struct ThreeMfObject {
    std::string name;
    const PrintMesh* mesh = nullptr;
};

// Writes the objects into one 3MF file (millimetres, each object placed once, where its
// mesh lies) with lib3mf. False, with the library's reason in `error`, when it cannot.
bool WriteThreeMfFile(const std::vector<ThreeMfObject>& objects, const std::string& path, std::string& error);

} // namespace tavrel
