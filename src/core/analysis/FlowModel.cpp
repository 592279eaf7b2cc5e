#include "analysis/FlowModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavrel {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool ValidMelt(const PowerLaw& melt) {
    return melt.consistency >= 0.0 && std::isfinite(melt.consistency) && melt.index > 0.0 && std::isfinite(melt.index);
}

} // namespace

double RoundChannelCoefficient(const PowerLaw& melt, double length, double radius) {
    if (!ValidMelt(melt) || !(length >= 0.0) || !(radius > 0.0)) return kNaN;
    const double n = melt.index;
    const double shape = (3.0 * n + 1.0) / n / (std::numbers::pi * radius * radius * radius);
    return 2.0 * melt.consistency * length / radius * std::pow(shape, n);
}

double RoundChannelPressureDrop(const PowerLaw& melt, double length, double radius, double flowRate) {
    if (!(flowRate >= 0.0)) return kNaN;
    return RoundChannelCoefficient(melt, length, radius) * std::pow(flowRate, melt.index);
}

double SlitCoefficient(const PowerLaw& melt, double length, double width, double thickness) {
    if (!ValidMelt(melt) || !(length >= 0.0) || !(width > 0.0) || !(thickness > 0.0)) return kNaN;
    const double n = melt.index;
    const double shape = 2.0 * (2.0 * n + 1.0) / n / (width * thickness * thickness);
    return 2.0 * melt.consistency * length / thickness * std::pow(shape, n);
}

double SlitPressureDrop(const PowerLaw& melt, double length, double width, double thickness, double flowRate) {
    if (!(flowRate >= 0.0)) return kNaN;
    return SlitCoefficient(melt, length, width, thickness) * std::pow(flowRate, melt.index);
}

double BalancedBranchDiameter(double upstreamDiameter, int branches) {
    if (!(upstreamDiameter > 0.0) || branches < 1) return kNaN;
    return upstreamDiameter / std::cbrt(double(branches));
}

std::optional<FlowSolution> Solve(const FlowTree& tree, const PowerLaw& melt, double totalFlowRate) {
    const double n = melt.index;
    const size_t count = tree.nodes.size();
    if (!(n > 0.0) || !std::isfinite(n) || !(totalFlowRate > 0.0) || !std::isfinite(totalFlowRate) ||
        tree.root >= count) {
        return std::nullopt;
    }

    // Breadth first from the root: every parent comes before its children.
    std::vector<size_t> order{tree.root};
    std::vector<bool> seen(count, false);
    seen[tree.root] = true;
    for (size_t i = 0; i < order.size(); ++i) {
        const FlowNode& node = tree.nodes[order[i]];
        const bool cavityFits = node.children.empty() ? node.cavityVolume > 0.0 && std::isfinite(node.cavityVolume)
                                                      : node.cavityVolume == 0.0;
        if (!(node.coefficient >= 0.0) || !std::isfinite(node.coefficient) || !cavityFits) return std::nullopt;
        for (size_t child : node.children) {
            if (child >= count || seen[child]) return std::nullopt;
            seen[child] = true;
            order.push_back(child);
        }
    }
    if (order.size() != count) return std::nullopt;

    FlowSolution solution;
    solution.nodes.resize(count);
    std::vector<double> share(count, 1.0); // of the parent's flow
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const FlowNode& node = tree.nodes[*it];
        double downstream = 0.0;
        if (node.children.size() == 1) {
            downstream = solution.nodes[node.children.front()].equivalentCoefficient;
        } else if (!node.children.empty()) {
            double least = std::numeric_limits<double>::infinity();
            for (size_t child : node.children)
                least = std::min(least, solution.nodes[child].equivalentCoefficient);
            if (!(least > 0.0)) return std::nullopt;
            // Conductances c^(−1/n) relative to the least resistive branch, so that none over- or underflows.
            double sum = 0.0;
            for (size_t child : node.children) {
                share[child] = std::pow(solution.nodes[child].equivalentCoefficient / least, -1.0 / n);
                sum += share[child];
            }
            for (size_t child : node.children)
                share[child] /= sum;
            downstream = least * std::pow(sum, -n);
        }
        solution.nodes[*it].equivalentCoefficient = node.coefficient + downstream;
    }

    double fastest = std::numeric_limits<double>::infinity();
    double slowest = 0.0;
    solution.nodes[tree.root].flowRate = totalFlowRate;
    for (size_t index : order) {
        const FlowNode& node = tree.nodes[index];
        FlowNodeState& state = solution.nodes[index];
        const double rateToN = std::pow(state.flowRate, n);
        state.inletPressure = state.equivalentCoefficient * rateToN;
        state.pressureDrop = node.coefficient * rateToN;
        for (size_t child : node.children)
            solution.nodes[child].flowRate = state.flowRate * share[child];
        if (!node.children.empty()) continue;
        state.fillTime = node.cavityVolume / state.flowRate;
        if (solution.firstFilled == kNoFlowNode || state.fillTime < fastest) {
            fastest = state.fillTime;
            solution.firstFilled = index;
        }
        if (solution.lastFilled == kNoFlowNode || state.fillTime > slowest) {
            slowest = state.fillTime;
            solution.lastFilled = index;
        }
    }
    solution.inletPressure = solution.nodes[tree.root].inletPressure;
    solution.imbalance = (slowest - fastest) / slowest;
    return solution;
}

std::optional<double> CoolingTime(double wallThickness, double diffusivity, double meltTemperature,
                                  double mouldTemperature, double ejectionTemperature) {
    for (double value : {wallThickness, diffusivity, meltTemperature, mouldTemperature, ejectionTemperature}) {
        if (!std::isfinite(value)) return std::nullopt;
    }
    if (!(wallThickness > 0.0) || !(diffusivity > 0.0) || !(mouldTemperature < ejectionTemperature) ||
        !(ejectionTemperature < meltTemperature)) {
        return std::nullopt;
    }
    constexpr double pi = std::numbers::pi;
    const double ratio = (meltTemperature - mouldTemperature) / (ejectionTemperature - mouldTemperature);
    return wallThickness * wallThickness / (pi * pi * diffusivity) * std::log(4.0 / pi * ratio);
}

} // namespace tavrel
