#pragma once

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
    bool json = false;
    bool help = false;
    bool version = false;
};

// Parses "generate PROJECT.tvp --out BASE [options]" or "advise FILE|PROJECT [options]"; on
// failure `error` says why.
std::optional<BatchOptions> ParseBatchOptions(const std::vector<std::string>& arguments, std::string& error);

extern const char* const kBatchUsage;

} // namespace tavrel
