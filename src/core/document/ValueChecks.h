#pragma once

#include "document/UserPrompts.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavrel {

// Numbers a file reader refuses because they would reach matrix inverses and kernel
// transforms: nan and inf anywhere, a scale of zero or below. Each refusal adds one line
// naming the file, the section and the key to `warnings`.
class ValueChecks {
public:
    ValueChecks(std::string file, std::vector<std::string>& warnings) : file(std::move(file)), warnings(warnings) {}

    // The leading number of the value; nothing when there is none or it is not finite.
    std::optional<float> Float(std::string_view section, std::string_view key, std::string_view value);
    std::optional<double> Double(std::string_view section, std::string_view key, std::string_view value);
    // A finite scale above zero; a finite scale of zero or below gives 1.
    std::optional<float> FloatScale(std::string_view section, std::string_view key, std::string_view value);
    std::optional<double> DoubleScale(std::string_view section, std::string_view key, std::string_view value);
    // A finite limit above zero; anything else is not given.
    std::optional<float> Limit(std::string_view section, std::string_view key, std::string_view value);
    // A finite number `accept` takes, which `range` names ("from 0 to 25 mm"); anything else
    // is not given.
    std::optional<double> InRange(std::string_view section, std::string_view key, std::string_view value,
                                  bool (*accept)(double), std::string_view range);

private:
    template <typename T>
    std::optional<T> Finite(std::string_view section, std::string_view key, std::string_view value,
                            std::optional<T> number);
    template <typename T>
    std::optional<T> Positive(std::string_view section, std::string_view key, std::string_view value,
                              std::optional<T> number);
    std::string Where(std::string_view section, std::string_view key, std::string_view value) const;

    std::string file;
    std::vector<std::string>& warnings;
};

// Shows the reader's warnings, if any, in one warning box.
void ShowReadWarnings(const std::vector<std::string>& warnings, UserPrompts& prompts);

} // namespace tavrel
