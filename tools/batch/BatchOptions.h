#pragma once

#include "document/MillingTool.h"
#include "mould/PrintMesh.h"

#include <optional>
#include <string>
#include <vector>

namespace tavrel {

enum class BatchCommand { Generate, Advise };

struct BatchOptions {
    BatchCommand command = BatchCommand::Generate;
    std::string project; // for advise, a model file or a project
    std::string outBase;
    double failBelow = 1.0;          // degrees
    double warnBelow = 3.0;          // degrees
    double lift = 1.0;               // mm
    std::optional<double> shrinkage; // percent, in place of the project's allowance
    std::optional<bool> coreSplit;   // in place of the project's choice
    // The halves for printing (BASE_a.stl and BASE_b.stl, BASE.3mf), the chord tolerance of
    // their meshes in mm, and the printer compensation in percent in place of the project's.
    bool stl = false;
    bool threeMf = false;
    double chord = kDefaultChordTolerance;
    std::optional<double> printerXy;
    std::optional<double> printerZ;
    // The end mill the halves' millability is judged for, in place of the project's.
    std::optional<double> toolRadius;  // mm
    std::optional<double> fluteLength; // mm
    std::optional<EndMill> endMill;
    bool json = false;
    bool help = false;
    bool version = false;
};

// Parses "generate PROJECT.tvp --out BASE [options]" or "advise FILE|PROJECT [options]"; on
// failure `error` says why.
std::optional<BatchOptions> ParseBatchOptions(const std::vector<std::string>& arguments, std::string& error);

extern const char* const kBatchUsage;

} // namespace tavrel
