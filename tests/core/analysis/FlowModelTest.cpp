#include "analysis/FlowModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace tavrel {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Roughly a polypropylene at 230 °C.
constexpr PowerLaw kMelt{6000.0, 0.35};

void ExpectRelative(double actual, double expected, double tolerance) {
    EXPECT_NEAR(actual, expected, tolerance * std::abs(expected)) << "expected " << expected;
}

struct Layout {
    double sprueLength = 60.0;
    double sprueRadius = 2.5;
    double runnerRadius = 3.0;
    double gateLength = 1.0;
    double gateRadius = 0.8;
    double cavityVolume = 15000.0; // mm³
};

// A sprue feeding one runner per length, each ending in a gate and its cavity: the sprue is
// node 0, branch i's runner node 1 + 2i and its gate, the leaf, node 2 + 2i.
FlowTree TwoPlateLayout(const PowerLaw& melt, const std::vector<double>& runnerLengths, const Layout& layout = {}) {
    FlowTree tree;
    tree.nodes.push_back(
        FlowNode{"sprue", RoundChannelCoefficient(melt, layout.sprueLength, layout.sprueRadius), 0.0, {}});
    for (size_t i = 0; i < runnerLengths.size(); ++i) {
        const size_t runner = tree.nodes.size();
        tree.nodes[0].children.push_back(runner);
        tree.nodes.push_back(FlowNode{"runner " + std::to_string(i),
                                      RoundChannelCoefficient(melt, runnerLengths[i], layout.runnerRadius),
                                      0.0,
                                      {runner + 1}});
        tree.nodes.push_back(FlowNode{"gate " + std::to_string(i),
                                      RoundChannelCoefficient(melt, layout.gateLength, layout.gateRadius),
                                      layout.cavityVolume,
                                      {}});
    }
    return tree;
}

// The x in [low, high] where the increasing function crosses zero.
double Bisect(const std::function<double(double)>& increasing, double low, double high) {
    for (int i = 0; i < 200; ++i) {
        const double middle = 0.5 * (low + high);
        (increasing(middle) < 0.0 ? low : high) = middle;
    }
    return 0.5 * (low + high);
}

TEST(FlowModel, StraightRunnerCutIntoPiecesMatchesTheClosedForm) {
    struct Case {
        double index = 1.0;
        double flowRate = 0.0;
        size_t pieces = 1;
    };
    const double length = 120.0;
    const double radius = 3.0;
    const double volume = 8000.0;
    for (const Case& c : {Case{1.0, 1000.0, 1}, Case{0.7, 5000.0, 3}, Case{0.35, 20000.0, 4}, Case{0.25, 100.0, 7}}) {
        SCOPED_TRACE("n " + std::to_string(c.index) + ", Q " + std::to_string(c.flowRate));
        const PowerLaw melt{kMelt.consistency, c.index};
        FlowTree tree;
        for (size_t i = 0; i < c.pieces; ++i) {
            const bool last = i + 1 == c.pieces;
            tree.nodes.push_back(FlowNode{"piece", RoundChannelCoefficient(melt, length / double(c.pieces), radius),
                                          last ? volume : 0.0, last ? std::vector<size_t>{} : std::vector{i + 1}});
        }
        const std::optional<FlowSolution> solution = Solve(tree, melt, c.flowRate);
        ASSERT_TRUE(solution);
        const double expected = RoundChannelPressureDrop(melt, length, radius, c.flowRate);
        EXPECT_GT(expected, 0.0);
        ExpectRelative(solution->inletPressure, expected, 1e-3);
        ExpectRelative(solution->nodes.back().fillTime, volume / c.flowRate, 1e-12);
        EXPECT_EQ(solution->imbalance, 0.0);
    }
}

TEST(FlowModel, NewtonianMeltGivesHagenPoiseuilleAndTheParallelPlateLaw) {
    const PowerLaw newtonian{350.0, 1.0};
    struct Channel {
        double length = 0.0;
        double size = 0.0; // radius, or the slit's thickness
        double width = 0.0;
        double flowRate = 0.0;
    };
    for (const Channel& c :
         {Channel{100.0, 3.0, 20.0, 5000.0}, Channel{2.5, 0.6, 8.0, 300.0}, Channel{400.0, 5.0, 120.0, 60000.0}}) {
        SCOPED_TRACE("L " + std::to_string(c.length));
        const double k = newtonian.consistency;
        ExpectRelative(RoundChannelPressureDrop(newtonian, c.length, c.size, c.flowRate),
                       8.0 * k * c.length * c.flowRate / (kPi * std::pow(c.size, 4)), 1e-13);
        ExpectRelative(SlitPressureDrop(newtonian, c.length, c.width, c.size, c.flowRate),
                       12.0 * k * c.length * c.flowRate / (c.width * std::pow(c.size, 3)), 1e-13);
    }
    EXPECT_TRUE(std::isnan(RoundChannelPressureDrop(newtonian, 10.0, 0.0, 1.0)));
    EXPECT_TRUE(std::isnan(SlitPressureDrop(newtonian, 10.0, 5.0, -1.0, 1.0)));
    EXPECT_TRUE(std::isnan(RoundChannelCoefficient(PowerLaw{350.0, 0.0}, 10.0, 1.0)));
}

TEST(FlowModel, SymmetricTwoCavityLayoutFillsEvenly) {
    const Layout layout;
    const double total = 30000.0;
    const FlowTree tree = TwoPlateLayout(kMelt, {45.0, 45.0}, layout);
    const std::optional<FlowSolution> solution = Solve(tree, kMelt, total);
    ASSERT_TRUE(solution);
    EXPECT_EQ(solution->imbalance, 0.0);
    EXPECT_DOUBLE_EQ(solution->nodes[2].flowRate, total / 2.0);
    EXPECT_DOUBLE_EQ(solution->nodes[4].flowRate, total / 2.0);
    ExpectRelative(solution->inletPressure,
                   RoundChannelPressureDrop(kMelt, layout.sprueLength, layout.sprueRadius, total) +
                       RoundChannelPressureDrop(kMelt, 45.0, layout.runnerRadius, total / 2.0) +
                       RoundChannelPressureDrop(kMelt, layout.gateLength, layout.gateRadius, total / 2.0),
                   1e-12);
}

TEST(FlowModel, AsymmetricTwoCavityLayoutSplitsAsThePressureBalance) {
    const Layout layout;
    const double total = 30000.0;
    const double shortRunner = 40.0;
    for (double n : {1.0, 0.6, 0.3}) {
        SCOPED_TRACE("n " + std::to_string(n));
        const PowerLaw melt{kMelt.consistency, n};
        const auto branchDrop = [&](double runnerLength, double flowRate) {
            return RoundChannelPressureDrop(melt, runnerLength, layout.runnerRadius, flowRate) +
                   RoundChannelPressureDrop(melt, layout.gateLength, layout.gateRadius, flowRate);
        };
        const double nearFlow =
            Bisect([&](double q) { return branchDrop(shortRunner, q) - branchDrop(2.0 * shortRunner, total - q); }, 0.0,
                   total);
        const double farFlow = total - nearFlow;

        const std::optional<FlowSolution> solution =
            Solve(TwoPlateLayout(melt, {shortRunner, 2.0 * shortRunner}, layout), melt, total);
        ASSERT_TRUE(solution);
        ExpectRelative(solution->nodes[2].flowRate, nearFlow, 1e-9);
        ExpectRelative(solution->nodes[4].flowRate, farFlow, 1e-9);
        EXPECT_EQ(solution->firstFilled, 2u);
        EXPECT_EQ(solution->lastFilled, 4u);
        // Equal cavities: the fill times are in the inverse ratio of the flows.
        ExpectRelative(solution->imbalance, 1.0 - farFlow / nearFlow, 1e-8);
        ExpectRelative(solution->inletPressure,
                       RoundChannelPressureDrop(melt, layout.sprueLength, layout.sprueRadius, total) +
                           branchDrop(shortRunner, nearFlow),
                       1e-9);
    }
}

TEST(FlowModel, NestedTreeConservesFlowAndPressure) {
    const PowerLaw melt{4000.0, 0.45};
    FlowTree tree;
    tree.root = 3;
    tree.nodes = {
        FlowNode{"gate a1", RoundChannelCoefficient(melt, 1.5, 0.7), 9000.0, {}},
        FlowNode{"gate a2", RoundChannelCoefficient(melt, 1.0, 0.9), 12000.0, {}},
        FlowNode{"runner a", RoundChannelCoefficient(melt, 30.0, 2.5), 0.0, {0, 1}},
        FlowNode{"sprue", RoundChannelCoefficient(melt, 55.0, 2.8), 0.0, {2, 5}},
        FlowNode{"fan gate b", SlitCoefficient(melt, 4.0, 12.0, 0.6), 20000.0, {}},
        FlowNode{"junction b", 0.0, 0.0, {4, 6, 7}},
        FlowNode{"gate b2", RoundChannelCoefficient(melt, 0.8, 1.0), 7000.0, {}},
        FlowNode{"gate b3", RoundChannelCoefficient(melt, 0.8, 0.6), 7000.0, {}},
    };
    const double total = 25000.0;
    const std::optional<FlowSolution> solution = Solve(tree, melt, total);
    ASSERT_TRUE(solution);
    const double scale = solution->inletPressure;
    EXPECT_GT(scale, 0.0);
    EXPECT_DOUBLE_EQ(solution->nodes[tree.root].flowRate, total);
    EXPECT_DOUBLE_EQ(solution->nodes[tree.root].inletPressure, scale);

    double fastest = std::numeric_limits<double>::infinity();
    double slowest = 0.0;
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        SCOPED_TRACE(tree.nodes[i].name);
        const FlowNode& node = tree.nodes[i];
        const FlowNodeState& state = solution->nodes[i];
        EXPECT_GT(state.flowRate, 0.0);
        ExpectRelative(state.pressureDrop, node.coefficient * std::pow(state.flowRate, melt.index), 1e-12);
        if (node.children.empty()) {
            EXPECT_NEAR(state.inletPressure, state.pressureDrop, 1e-12 * scale);
            ExpectRelative(state.fillTime, node.cavityVolume / state.flowRate, 1e-12);
            fastest = std::min(fastest, state.fillTime);
            slowest = std::max(slowest, state.fillTime);
            continue;
        }
        double childFlow = 0.0;
        for (size_t child : node.children) {
            childFlow += solution->nodes[child].flowRate;
            EXPECT_NEAR(state.inletPressure - state.pressureDrop, solution->nodes[child].inletPressure, 1e-12 * scale);
        }
        ExpectRelative(childFlow, state.flowRate, 1e-12);
    }
    EXPECT_EQ(solution->nodes[solution->firstFilled].fillTime, fastest);
    EXPECT_EQ(solution->nodes[solution->lastFilled].fillTime, slowest);
    ExpectRelative(solution->imbalance, (slowest - fastest) / slowest, 1e-12);
}

TEST(FlowModel, SolveRefusesWhatIsNotAFeedTree) {
    const FlowTree valid = TwoPlateLayout(kMelt, {40.0, 80.0});
    ASSERT_TRUE(Solve(valid, kMelt, 1000.0));
    struct Case {
        std::string what;
        std::function<void(FlowTree&)> change;
        double index = kMelt.index;
        double flowRate = 1000.0;
    };
    const std::vector<Case> cases{
        {"no nodes", [](FlowTree& t) { t.nodes.clear(); }},
        {"root outside", [](FlowTree& t) { t.root = 9; }},
        {"child outside", [](FlowTree& t) { t.nodes[1].children = {9}; }},
        {"shared child", [](FlowTree& t) { t.nodes[3].children = {2}; }},
        {"cycle",
         [](FlowTree& t) {
             t.nodes[2].children = {0};
             t.nodes[2].cavityVolume = 0.0;
         }},
        {"node not under the root",
         [](FlowTree& t) {
             t.nodes.push_back(FlowNode{"loose", 1.0, 100.0, {}});
         }},
        {"negative coefficient", [](FlowTree& t) { t.nodes[3].coefficient = -1.0; }},
        {"NaN coefficient", [](FlowTree& t) { t.nodes[3].coefficient = kNaN; }},
        {"infinite coefficient", [](FlowTree& t) { t.nodes[4].coefficient = std::numeric_limits<double>::infinity(); }},
        {"leaf without cavity", [](FlowTree& t) { t.nodes[4].cavityVolume = 0.0; }},
        {"cavity on an inner node", [](FlowTree& t) { t.nodes[1].cavityVolume = 100.0; }},
        {"branch without resistance",
         [](FlowTree& t) {
             t.nodes[1].coefficient = 0.0;
             t.nodes[2].coefficient = 0.0;
         }},
        {"n zero", [](FlowTree&) {}, 0.0},
        {"n negative", [](FlowTree&) {}, -0.3},
        {"no flow", [](FlowTree&) {}, kMelt.index, 0.0},
        {"negative flow", [](FlowTree&) {}, kMelt.index, -5.0},
        {"NaN flow", [](FlowTree&) {}, kMelt.index, kNaN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlowTree tree = valid;
        c.change(tree);
        EXPECT_FALSE(Solve(tree, PowerLaw{kMelt.consistency, c.index}, c.flowRate));
    }
}

TEST(FlowModel, BalancedBranchesKeepTheTrunkWallShearRate) {
    const auto wallShearRate = [](double n, double flowRate, double radius) {
        return (3.0 * n + 1.0) / (4.0 * n) * 4.0 * flowRate / (kPi * std::pow(radius, 3));
    };
    const double trunkDiameter = 6.0;
    const double trunkFlow = 24000.0;
    for (int branches : {2, 4, 8}) {
        for (double n : {1.0, 0.4}) {
            SCOPED_TRACE(std::to_string(branches) + " branches, n " + std::to_string(n));
            const double branchDiameter = BalancedBranchDiameter(trunkDiameter, branches);
            EXPECT_LT(branchDiameter, trunkDiameter);
            ExpectRelative(wallShearRate(n, trunkFlow / branches, branchDiameter / 2.0),
                           wallShearRate(n, trunkFlow, trunkDiameter / 2.0), 1e-12);
        }
    }
    EXPECT_DOUBLE_EQ(BalancedBranchDiameter(trunkDiameter, 1), trunkDiameter);
    EXPECT_TRUE(std::isnan(BalancedBranchDiameter(trunkDiameter, 0)));
    EXPECT_TRUE(std::isnan(BalancedBranchDiameter(0.0, 2)));
}

TEST(FlowModel, CoolingTimeOfAWallCooledFromBothFaces) {
    // s = 2 mm, α = 0.09 mm²/s, Tm 240, Tw 60, Te 85 °C:
    // s²/(π²·α) = 4 / (9.8696044 · 0.09) = 4 / 0.88826440 = 4.5031637 s
    // (4/π)·(240 − 60)/(85 − 60) = 1.2732395 · 7.2 = 9.1673247, ln 9.1673247 = 2.2156455
    // t = 4.5031637 · 2.2156455 = 9.97741 s
    const std::optional<double> time = CoolingTime(2.0, 0.09, 240.0, 60.0, 85.0);
    ASSERT_TRUE(time);
    EXPECT_NEAR(*time, 9.97741, 1e-5);
    // Twice as thick, four times as long.
    ExpectRelative(CoolingTime(4.0, 0.09, 240.0, 60.0, 85.0).value_or(0.0), 4.0 * *time, 1e-12);

    struct Case {
        std::string what;
        double thickness = 0.0;
        double diffusivity = 0.0;
        double melt = 0.0;
        double mould = 0.0;
        double ejection = 0.0;
    };
    for (const Case& c :
         {Case{"ejection at the mould temperature", 2.0, 0.09, 240.0, 60.0, 60.0},
          Case{"ejection below the mould temperature", 2.0, 0.09, 240.0, 60.0, 50.0},
          Case{"ejection at the melt temperature", 2.0, 0.09, 240.0, 60.0, 240.0},
          Case{"melt colder than ejection", 2.0, 0.09, 80.0, 60.0, 85.0}, Case{"no wall", 0.0, 0.09, 240.0, 60.0, 85.0},
          Case{"negative wall", -2.0, 0.09, 240.0, 60.0, 85.0}, Case{"no diffusivity", 2.0, 0.0, 240.0, 60.0, 85.0},
          Case{"NaN temperature", 2.0, 0.09, kNaN, 60.0, 85.0}}) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(CoolingTime(c.thickness, c.diffusivity, c.melt, c.mould, c.ejection));
    }
}

} // namespace
} // namespace tavrel
