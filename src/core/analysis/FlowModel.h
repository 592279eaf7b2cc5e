#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tavrel {

// The fill check's model, whose name the user-facing wording quotes: steady, isothermal,
// fully developed, no-slip flow of a power-law melt, viscosity η = K·γ̇^(n−1) at the melt
// temperature, with one n for every channel.
//
// Units: lengths in mm, flow rates in mm³/s, K in Pa·s^n; the pressures then come out in Pa,
// because every formula here is consistent in length. A channel's pressure drop is c·Q^n,
// its coefficient c in Pa·(s/mm³)^n.

struct PowerLaw {
    double consistency = 0.0; // K, Pa·s^n
    double index = 1.0;       // n
};

// Outside their domain (K < 0, n ≤ 0, a non-positive size, a negative length or flow rate)
// these give NaN, which Solve refuses as a coefficient.

// Round channel of radius R and length L: c = (2·K·L/R)·[((3n+1)/n)/(π·R³)]^n.
double RoundChannelCoefficient(const PowerLaw& melt, double length, double radius);
double RoundChannelPressureDrop(const PowerLaw& melt, double length, double radius, double flowRate);

// Rectangular channel much wider than thick, of thickness H and width W:
// c = (2·K·L/H)·[(2(2n+1)/n)/(W·H²)]^n.
double SlitCoefficient(const PowerLaw& melt, double length, double width, double thickness);
double SlitPressureDrop(const PowerLaw& melt, double length, double width, double thickness, double flowRate);

// The diameter of each of N branches that keeps the wall shear rate of the upstream channel:
// D / N^(1/3). NaN for D ≤ 0 or N < 1.
double BalancedBranchDiameter(double upstreamDiameter, int branches);

inline constexpr size_t kNoFlowNode = std::numeric_limits<size_t>::max();

// A node's own segments are in series, then its children in parallel; the downstream end
// of every leaf is the flow front in its cavity, at zero pressure.
struct FlowNode {
    std::string name;
    double coefficient = 0.0;  // c of the node's own segments in series
    double cavityVolume = 0.0; // mm³, > 0 on a leaf only: the cavity it fills
    std::vector<size_t> children;
};

struct FlowTree {
    std::vector<FlowNode> nodes;
    size_t root = 0;
};

struct FlowNodeState {
    double flowRate = 0.0;              // mm³/s
    double inletPressure = 0.0;         // Pa at its upstream end
    double pressureDrop = 0.0;          // Pa across its own segments
    double equivalentCoefficient = 0.0; // its own segments and everything downstream
    double fillTime = 0.0;              // s, on leaves only
};

struct FlowSolution {
    std::vector<FlowNodeState> nodes; // indexed like the tree's
    double inletPressure = 0.0;       // Pa at the root: the pressure the machine must supply
    size_t firstFilled = kNoFlowNode; // leaves
    size_t lastFilled = kNoFlowNode;
    double imbalance = 0.0; // (t_max − t_min) / t_max over the leaves' fill times
};

// Splits the flow rate over the tree in closed form. Nothing when the nodes are not one tree
// under the root, a coefficient is negative or not finite, a leaf has no cavity or an inner
// node has one, parallel branches include one without resistance (the split is then
// undetermined), n ≤ 0 or the flow rate is not positive. The coefficients already hold K,
// so only n is read from the melt.
std::optional<FlowSolution> Solve(const FlowTree& tree, const PowerLaw& melt, double totalFlowRate);

// Time for the centre of a wall cooled from both faces to reach the ejection temperature,
// the first term of the plate's conduction series: s²/(π²·α)·ln[(4/π)·(Tm − Tw)/(Te − Tw)].
// Thickness in mm, diffusivity in mm²/s, temperatures in °C, time in s. Nothing unless
// s > 0, α > 0 and Tw < Te < Tm.
std::optional<double> CoolingTime(double wallThickness, double diffusivity, double meltTemperature,
                                  double mouldTemperature, double ejectionTemperature);

} // namespace tavrel
