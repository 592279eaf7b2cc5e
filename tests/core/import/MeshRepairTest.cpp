#include "support/RecordingSeams.h"
#include "support/TestFiles.h"
#include "support/TestShapes.h"

#include "import/ImportNotices.h"
#include "import/MeshImportQuality.h"
#include "import/ModelImport.h"
#include "import/SolidCheck.h"
#include "scene/Scene.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pln.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <new>
#include <numbers>
#include <vector>

namespace tavrel {
namespace {

using test::RecordingPrompts;
using test::TempFolder;

using P = std::array<float, 3>;
using Facet = std::array<P, 3>;
using Facets = std::vector<Facet>;

void WriteBinaryStl(const Facets& facets, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    char header[80] = "written by the repair test";
    out.write(header, sizeof header);
    const auto count = static_cast<uint32_t>(facets.size());
    out.write(reinterpret_cast<const char*>(&count), 4);
    for (const Facet& f : facets) {
        char record[50] = {};
        for (int k = 0; k < 3; ++k)
            std::memcpy(record + 12 + 12 * k, f[k].data(), 12);
        out.write(record, sizeof record);
    }
}

// Twelve facets wound outward.
Facets Cube(P origin, float size) {
    const auto v = [&](int x, int y, int z) {
        return P{origin[0] + x * size, origin[1] + y * size, origin[2] + z * size};
    };
    const int quads[6][4][3] = {
        {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}};
    Facets facets;
    for (const auto& q : quads) {
        const P a = v(q[0][0], q[0][1], q[0][2]), b = v(q[1][0], q[1][1], q[1][2]), c = v(q[2][0], q[2][1], q[2][2]),
                d = v(q[3][0], q[3][1], q[3][2]);
        facets.push_back({a, b, c});
        facets.push_back({a, c, d});
    }
    return facets;
}

// A UV sphere wound outward: 2 · segments · (rings − 1) facets.
Facets Sphere(float radius, int rings, int segments) {
    const auto p = [&](int i, int j) {
        if (i == 0) return P{0, radius, 0};
        if (i == rings) return P{0, -radius, 0};
        const double theta = std::numbers::pi * i / rings, phi = 2 * std::numbers::pi * (j % segments) / segments;
        return P{float(radius * std::sin(theta) * std::cos(phi)), float(radius * std::cos(theta)),
                 float(radius * std::sin(theta) * std::sin(phi))};
    };
    Facets facets;
    for (int j = 0; j < segments; ++j) {
        facets.push_back({p(0, 0), p(1, j + 1), p(1, j)});
        for (int i = 1; i + 1 < rings; ++i) {
            facets.push_back({p(i, j), p(i, j + 1), p(i + 1, j + 1)});
            facets.push_back({p(i, j), p(i + 1, j + 1), p(i + 1, j)});
        }
        facets.push_back({p(rings - 1, j), p(rings - 1, j + 1), p(rings, 0)});
    }
    return facets;
}

Facets InsideOut(Facets facets) {
    for (Facet& f : facets)
        std::swap(f[1], f[2]);
    return facets;
}

Facets Join(Facets a, const Facets& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

double Volume(const TopoDS_Shape& shape) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

size_t SolidCount(const TopoDS_Shape& shape) {
    size_t n = 0;
    for (TopExp_Explorer e(shape, TopAbs_SOLID); e.More(); e.Next())
        ++n;
    return n;
}

class MeshRepairTest : public ::testing::Test {
protected:
    void SetUp() override { SetMeshImportQuality(0, folder.Path() / "tavrel.cfg"); }
    void TearDown() override { ForgetMeshImportQuality(); }

    ImportResult Import(const Facets& facets) {
        const std::string path = folder.File("model.stl");
        WriteBinaryStl(facets, path);
        return ImportModelFile(path, 0.05, 0.5);
    }

    TempFolder folder;
};

// A closed cube whose edge P–Q carries a midpoint M on one side, closed by the
// zero-area triangle (Q, M, P): every edge is used twice.
Facets CubeWithCollinearTriangle() {
    Facets facets = Cube({0, 0, 0}, 10);
    const P pp{0, 10, 0}, q{10, 10, 0}, m{5, 10, 0};
    for (size_t i = 0; i < facets.size(); ++i) {
        const Facet f = facets[i];
        for (int k = 0; k < 3; ++k) {
            if (f[k] == pp && f[(k + 1) % 3] == q) {
                const P r = f[(k + 2) % 3];
                facets[i] = {pp, m, r};
                facets.push_back({m, q, r});
                facets.push_back({q, m, pp});
                return facets;
            }
        }
    }
    return facets;
}

TEST_F(MeshRepairTest, CollinearTriangleNeverReachesTheSolidAndTheCutRemovesThePart) {
    const ImportResult r = Import(CubeWithCollinearTriangle());
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.isSolid);
    EXPECT_TRUE(r.findings.checked);
    EXPECT_TRUE(r.findings.closed);
    EXPECT_TRUE(r.findings.valid);
    EXPECT_FALSE(r.findings.selfIntersecting);
    EXPECT_EQ(r.findings.repairs, "Repaired: 1 degenerate triangle removed");
    EXPECT_NEAR(Volume(r.shape), 1000.0, 1.0);

    const TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Pnt(-5, -5, -5), 20, 20, 20).Shape();
    BRepAlgoAPI_Cut cut(block, r.shape);
    ASSERT_TRUE(cut.IsDone());
    EXPECT_NEAR(Volume(cut.Shape()), 8000.0 - 1000.0, 1.0);
}

struct RepairCase {
    const char* name;
    Facets facets;
    size_t bodies;
    double volume;
    std::string repairs;
};

void PrintTo(const RepairCase& c, std::ostream* os) { *os << c.name; }

Facets Jittered(Facets facets, float amplitude) {
    // Every facet's corners are written on their own, each copy moved differently.
    uint32_t state = 12345;
    const auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return (float(state >> 8) / float(1 << 24)) * 2.0f - 1.0f;
    };
    for (Facet& f : facets) {
        for (P& p : f) {
            for (float& x : p)
                x += amplitude * next();
        }
    }
    return facets;
}

Facets WithoutFacets(Facets facets, const std::vector<size_t>& drop) {
    std::vector<size_t> sorted = drop;
    std::sort(sorted.rbegin(), sorted.rend());
    for (size_t i : sorted)
        facets.erase(facets.begin() + static_cast<std::ptrdiff_t>(i));
    return facets;
}

class RepairedFixtures : public MeshRepairTest, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(RepairedFixtures, BecomeClosedSolidsAndSayWhatWasDone) {
    const RepairCase& c = GetParam();
    const ImportResult r = Import(c.facets);
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.isSolid);
    EXPECT_TRUE(r.findings.closed);
    EXPECT_TRUE(r.findings.valid);
    EXPECT_FALSE(r.findings.selfIntersecting);
    EXPECT_EQ(SolidCount(r.shape), c.bodies);
    EXPECT_NEAR(Volume(r.shape), c.volume, c.volume * 0.005);
    EXPECT_EQ(r.findings.repairs, c.repairs);
    EXPECT_TRUE(r.findings.warnings.empty());
}

// Volume enclosed by facets, summed from their corners.
double FacetVolume(const Facets& facets) {
    double sum = 0.0;
    for (const Facet& f : facets) {
        const double ax = f[0][0], ay = f[0][1], az = f[0][2], bx = f[1][0], by = f[1][1], bz = f[1][2];
        const double cx = f[2][0], cy = f[2][1], cz = f[2][2];
        sum += ax * (by * cz - bz * cy) - ay * (bx * cz - bz * cx) + az * (bx * cy - by * cx);
    }
    return sum / 6.0;
}

// The intact 16 x 32 sphere of radius 10 (the mesh, not the ball).
const double kSphereVolume = FacetVolume(Sphere(10, 16, 32));

INSTANTIATE_TEST_SUITE_P(
    Fixtures, RepairedFixtures,
    ::testing::Values(RepairCase{"TwoCubesInOneFile", Join(Cube({0, 0, 0}, 10), Cube({20, 0, 0}, 5)), 2, 1125.0, ""},
                      RepairCase{"CubeJitteredByAMillionthOfItsSize", Jittered(Cube({0, 0, 0}, 100), 1e-4f), 1, 1e6,
                                 "Repaired: 28 vertices merged"},
                      RepairCase{"SphereWithASmallHole", WithoutFacets(Sphere(10, 16, 32), {200, 201}), 1,
                                 kSphereVolume, "Repaired: 1 hole filled (4 edges)"},
                      RepairCase{"InsideOutBodyBesideARightOne",
                                 Join(Cube({0, 0, 0}, 10), InsideOut(Cube({20, 0, 0}, 10))), 2, 2000.0,
                                 "Repaired: 1 body oriented outward"}),
    [](const ::testing::TestParamInfo<RepairCase>& info) { return std::string(info.param.name); });

// The sizes the repair measures by are the model's: a vertex no face uses does not set them,
// and no merge makes a body vanish.
TEST_F(MeshRepairTest, AStrayVertexOrAHugeNeighbourNeverMergesASmallBodyAway) {
    const Facets small = Cube({40, 0, 0}, 0.5f);
    std::string obj;
    size_t v = 0;
    for (const Facet& f : Join(Jittered(Cube({0, 0, 0}, 20), 1e-4f), small)) {
        for (const P& p : f)
            obj += "v " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + "\n";
        obj += "f " + std::to_string(v + 1) + " " + std::to_string(v + 2) + " " + std::to_string(v + 3) + "\n";
        v += 3;
    }
    obj += "v 100000 0 0\n";
    const std::string path = folder.File("stray.obj");
    test::WriteFile(path, obj);
    const ImportResult stray = ImportModelFile(path, 0.05, 0.5);
    ASSERT_EQ(stray.error, "");
    EXPECT_TRUE(stray.isSolid);
    EXPECT_EQ(SolidCount(stray.shape), 2u);
    EXPECT_NEAR(Volume(stray.shape), 8000.125, 8000.125 * 1e-5);
    EXPECT_LT(stray.meshes[0].boundsMax[0], 100.0f);

    // Beside a body 100 m wide the merge distance is a millimetre and a half: the small body
    // is kept out of the merge rather than crushed.
    const ImportResult huge = Import(Join(Jittered(Cube({0, 0, 0}, 100000), 0.3f), Cube({200000, 0, 0}, 0.5f)));
    ASSERT_EQ(huge.error, "");
    EXPECT_NE(huge.findings.repairs.find("vertices merged"), std::string::npos) << huge.findings.repairs;
    ASSERT_EQ(SolidCount(huge.shape), 2u);
    double smallest = 1e300;
    for (TopExp_Explorer solid(huge.shape, TopAbs_SOLID); solid.More(); solid.Next())
        smallest = std::min(smallest, std::abs(Volume(solid.Current())));
    EXPECT_NEAR(smallest, 0.125, 0.125 * 1e-3);
}

// A closed cube whose only flaw is a cap: a triangle 10 mm long and 2 µm high, its tip all
// but on its own base edge, folded back over the front face it splits (the tip stands 2 µm
// above the cube, in that face's plane).
TEST_F(MeshRepairTest, ANeedleIsCollapsedRatherThanRefusedAsSelfIntersecting) {
    Facets facets = CubeWithCollinearTriangle();
    for (Facet& f : facets) {
        for (P& p : f) {
            if (p == P{5, 10, 0}) p = P{5, 10.002f, 0};
        }
    }
    const ImportResult r = Import(facets);
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.isSolid);
    EXPECT_FALSE(r.findings.selfIntersecting);
    EXPECT_NE(r.findings.repairs.find("needle triangle"), std::string::npos) << r.findings.repairs;
    EXPECT_NEAR(Volume(r.shape), 1000.0, 0.05);
}

// Nesting, not the file's winding, says which shell is a void; a sealed void is moulded
// solid, and overlapping bodies count their common volume once.
TEST_F(MeshRepairTest, VoidsAreMouldedSolidAndOverlappingBodiesAreUnited) {
    const Facets outer = Cube({0, 0, 0}, 20);
    // Wound inward, the inner shell is a void; wound outward, a body the outer one holds.
    const ImportResult enclosed = Import(Join(outer, Cube({5, 5, 5}, 10)));
    ASSERT_EQ(enclosed.error, "");
    EXPECT_EQ(SolidCount(enclosed.shape), 1u);
    EXPECT_NEAR(Volume(enclosed.shape), 8000.0, 1e-6);
    EXPECT_EQ(enclosed.findings.sealedVoidVolume, 0.0);
    EXPECT_EQ(enclosed.findings.repairs, "Repaired: 2 overlapping bodies united");
    for (const Facets& inner : {InsideOut(Cube({5, 5, 5}, 10)), InsideOut(Cube({2, 2, 2}, 16))}) {
        const ImportResult r = Import(Join(outer, inner));
        ASSERT_EQ(r.error, "");
        EXPECT_TRUE(r.isSolid);
        EXPECT_EQ(SolidCount(r.shape), 1u);
        EXPECT_NEAR(Volume(r.shape), 8000.0, 1e-6);
        const double hollow = std::abs(FacetVolume(inner));
        EXPECT_NEAR(r.findings.sealedVoidVolume, hollow, 1e-6);
        EXPECT_EQ(r.findings.repairs.find("oriented outward"), std::string::npos) << r.findings.repairs;
        ASSERT_FALSE(r.notices.empty());
        EXPECT_EQ(r.notices.back().caption, "Sealed void");
        EXPECT_EQ(r.notices.back().text.rfind("The model has a sealed void of " + VolumeWords(hollow) + ".", 0), 0u)
            << r.notices.back().text;
    }

    const ImportResult overlapping = Import(Join(Cube({0, 0, 0}, 10), Cube({5, 0, 0}, 10)));
    ASSERT_EQ(overlapping.error, "");
    EXPECT_TRUE(overlapping.isSolid);
    EXPECT_TRUE(overlapping.findings.valid);
    EXPECT_EQ(SolidCount(overlapping.shape), 1u);
    EXPECT_NEAR(Volume(overlapping.shape), 1500.0, 1e-6);
    EXPECT_EQ(overlapping.findings.repairs, "Repaired: 2 overlapping bodies united");

    EXPECT_EQ(SealedVoidWarning(2, 1000.0),
              "Object 2 has a sealed void of 1000 mm\u00b3 that no mould can form: it is moulded solid.");
}

TEST_F(MeshRepairTest, IntactSphereNeedsNoRepair) {
    const ImportResult r = Import(Sphere(10, 16, 32));
    ASSERT_TRUE(r.isSolid);
    EXPECT_NEAR(Volume(r.shape), kSphereVolume, kSphereVolume * 0.001);
    EXPECT_EQ(r.findings.repairs, "");
}

TEST_F(MeshRepairTest, LargeHoleAndOpenSurfaceStayOpenAndAreNotSolids) {
    Facets capless;
    for (const Facet& f : Sphere(10, 16, 32)) {
        if (f[0][1] + f[1][1] + f[2][1] < 3 * 5.0f) capless.push_back(f);
    }
    const Facets openBox = WithoutFacets(Cube({0, 0, 0}, 10), {0, 1});
    for (const Facets& facets : {capless, openBox}) {
        const ImportResult r = Import(facets);
        ASSERT_EQ(r.error, "");
        EXPECT_TRUE(r.hasShape);
        EXPECT_FALSE(r.isSolid);
        EXPECT_TRUE(r.findings.checked);
        EXPECT_FALSE(r.findings.closed);
        EXPECT_EQ(r.findings.repairs.find("hole"), std::string::npos) << r.findings.repairs;
    }
}

TEST_F(MeshRepairTest, SimplificationNeverOpensAClosedMesh) {
    SetMeshImportQuality(1, folder.Path() / "tavrel.cfg");
    const Facets facets = Sphere(10, 60, 120); // 14,160 facets, above the draft target
    const ImportResult r = Import(facets);
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.findings.closed);
    EXPECT_TRUE(r.isSolid);
    const bool kept = r.meshes[0].indices.size() / 3 == facets.size();
    const auto told = std::find_if(r.notices.begin(), r.notices.end(),
                                   [](const ImportNotice& n) { return n.caption == "Mesh simplification"; });
    ASSERT_NE(told, r.notices.end()) << "simplified or not, the import says so";
    EXPECT_EQ(told->text.rfind(kept ? "The mesh was not simplified" : "Simplified from 14,160 to ", 0), 0u)
        << told->text;
    if (!kept) {
        EXPECT_NE(told->text.find("; the volume changed by "), std::string::npos) << told->text;
    }
}

TEST_F(MeshRepairTest, StepFileKeepsItsSolidsAndWarnsAboutOpenShells) {
    TopoDS_Compound compound;
    BRep_Builder builder;
    builder.MakeCompound(compound);
    builder.Add(compound, BRepPrimAPI_MakeBox(10, 10, 10).Shape());
    builder.Add(compound, BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(30, 0, 0), gp_Dir(0, 0, 1)), 0, 5, 0, 5).Face());
    const std::string path = folder.File("mixed.step");
    ASSERT_TRUE(test::WriteStepFile(compound, path));

    const ImportResult r = ImportModelFile(path, 0.05, 0.5);
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.isSolid);
    EXPECT_TRUE(r.findings.closed);
    EXPECT_TRUE(r.findings.valid);
    EXPECT_EQ(SolidCount(r.shape), 1u);
    EXPECT_EQ(CountFreeEdges(r.shape), 0u);
    EXPECT_NEAR(Volume(r.shape), 1000.0, 1e-6);
    ASSERT_EQ(r.notices.size(), 1u);
    EXPECT_EQ(r.notices[0].caption, "Open shells left out");
    EXPECT_EQ(r.findings.warnings, std::vector<std::string>{r.notices[0].text});
}

// Self-intersecting: a cube whose corner (10, 10, 10) is pushed through the opposite face.
Facets CubeWithCornerPushedThrough() {
    Facets facets = Cube({0, 0, 0}, 10);
    for (Facet& f : facets) {
        for (P& p : f) {
            if (p == P{10, 10, 10}) p = P{-5, 5, 5};
        }
    }
    return facets;
}

class UploadFails : public test::CountingUploader {
public:
    void Upload(const TriangleMesh&, SceneObject&) override { throw std::bad_alloc(); }
};

class SceneRepairTest : public MeshRepairTest {
protected:
    std::string Write(const Facets& facets, const std::string& name) {
        const std::string path = folder.File(name);
        WriteBinaryStl(facets, path);
        return path;
    }
    RecordingPrompts prompts;
    test::CountingUploader uploader;
    Scene scene{prompts, uploader};
};

TEST_F(SceneRepairTest, WarningsAndRepairsAreShownAndTheFindingsTravelWithTheObject) {
    const Facets openBox = WithoutFacets(Cube({0, 0, 0}, 10), {0, 1});
    scene.ImportModel(Write(openBox, "open.stl"));
    scene.ImportFixtureHalf(Write(openBox, "half.stl"), HalfTransform{});
    scene.ImportModel(Write(CubeWithCornerPushedThrough(), "crossed.stl"));
    scene.ImportModel(Write(Jittered(Cube({0, 0, 0}, 100), 1e-4f), "jittered.stl"));

    const std::vector<std::string> messages = prompts.Messages();
    const auto shown = [&](const std::string& start) {
        return std::count_if(messages.begin(), messages.end(),
                             [&](const std::string& m) { return m.rfind(start, 0) == 0; });
    };
    EXPECT_EQ(shown("message Warning|Non-manifold mesh|The imported mesh could not be sewn"), 1);
    EXPECT_EQ(shown("message Warning|Non-manifold mesh|The imported fixture mesh"), 1);
    EXPECT_EQ(shown("message Warning|Self-intersecting mesh|The imported mesh crosses itself"), 1);
    EXPECT_EQ(messages.back(), "message Information|Mesh repaired|Repaired: 28 vertices merged");

    ASSERT_EQ(scene.parts.size(), 3u);
    ASSERT_EQ(scene.fixtureHalves.size(), 1u);
    EXPECT_FALSE(scene.parts[0].findings.closed);
    EXPECT_FALSE(scene.fixtureHalves[0].findings.closed);
    EXPECT_TRUE(scene.parts[1].findings.selfIntersecting);
    EXPECT_TRUE(scene.parts[2].findings.closed);
    EXPECT_EQ(scene.parts[2].findings.repairs, "Repaired: 28 vertices merged");
    ASSERT_FALSE(scene.parts[0].findings.warnings.empty());
    EXPECT_EQ(scene.parts[0].findings.warnings[0].rfind("The imported mesh could not be sewn", 0), 0u);

    scene.selection = {0, 1};
    scene.CopySelection();
    scene.PasteClipboard();
    ASSERT_EQ(scene.parts.size(), 5u);
    EXPECT_FALSE(scene.parts[3].findings.closed);
    EXPECT_TRUE(scene.parts[3].findings.checked);
    EXPECT_TRUE(scene.parts[4].findings.selfIntersecting);

    scene.selection = {1};
    scene.CircularPattern(3, false, 0.0f, true);
    ASSERT_EQ(scene.parts.size(), 7u);
    EXPECT_TRUE(scene.parts[5].findings.selfIntersecting);
    EXPECT_TRUE(scene.parts[6].findings.selfIntersecting);
}

TEST_F(SceneRepairTest, RunningOutOfMemoryIsAnImportFailureAndLeavesTheSceneAlone) {
    UploadFails failing;
    Scene tight{prompts, failing};
    tight.ImportModel(Write(Cube({0, 0, 0}, 10), "cube.stl"));
    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{"message Error|Import failed|Not enough memory to import this file."});
    EXPECT_TRUE(tight.parts.empty());
}

TEST(ImportFailureText, NamesTheReason) {
    const auto text = [](auto failure) { return ImportFailureText(std::make_exception_ptr(failure)); };
    EXPECT_EQ(text(std::bad_alloc()), "Not enough memory to import this file.");
    EXPECT_EQ(text(std::runtime_error("disk gone")), "The import stopped with an error: disk gone");
    EXPECT_EQ(text(42), "The import stopped with an unknown error.");
}

} // namespace
} // namespace tavrel
