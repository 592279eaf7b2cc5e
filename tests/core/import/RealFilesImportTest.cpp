#include "support/TestFiles.h"

#include "import/MeshImportQuality.h"
#include "import/ModelImport.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp_Explorer.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>

namespace tavrel {
namespace {

// What importing a file of the shared test data must give.
enum class Outcome {
    Solid,    // closed valid solids (after repair where needed), usable by the mould cut
    NotSolid, // cannot be closed: a shape that is not a solid, and the import warns
};

// Volumes are references measured once and checked against what the files say of
// themselves (cube.step 1000 mm³, linkrods.step 3.847 mm³, featuretype.STL in cubic
// inches = featuretype.STEP in mm³ / 16387).
struct RealFile {
    const char* name;
    Outcome outcome;
    size_t bodies = 0; // solids in the shape
    std::optional<double> volume = {};
    int level = 0;                        // simplification level for this file
    std::optional<size_t> triangles = {}; // fixed by the reading rules
    std::optional<std::array<float, 3>> size = {};
    const char* warning = nullptr; // the start of the one warning a solid comes with
};

void PrintTo(const RealFile& f, std::ostream* os) { *os << f.name; }

class RealFilesImport : public ::testing::TestWithParam<RealFile> {
protected:
    void SetUp() override {
        if (!std::filesystem::is_directory(TAVREL_TESTDATA_DIR)) {
            GTEST_SKIP() << "shared test data not found at " << TAVREL_TESTDATA_DIR;
        }
        SetMeshImportQuality(GetParam().level, settings.Path() / "tavrel.cfg");
    }
    test::TempFolder settings;
};

TEST_P(RealFilesImport, GivesTheExpectedOutcome) {
    const RealFile& f = GetParam();
    const ImportResult r = ImportModelFile(std::string(TAVREL_TESTDATA_DIR) + "/" + f.name, 0.05, 0.5);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.meshes.size(), 1u);
    const TriangleMesh& m = r.meshes[0];
    EXPECT_FALSE(m.indices.empty());
    if (f.triangles) {
        EXPECT_EQ(m.indices.size() / 3, *f.triangles);
    }
    if (f.size) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m.boundsMax[k] - m.boundsMin[k], (*f.size)[k], 0.1f) << "axis " << k;
        }
    }
    ASSERT_TRUE(r.hasShape);
    EXPECT_TRUE(r.findings.checked);
    size_t solids = 0;
    for (TopExp_Explorer e(r.shape, TopAbs_SOLID); e.More(); e.Next())
        ++solids;
    EXPECT_EQ(solids, f.bodies);
    if (f.outcome == Outcome::Solid) {
        EXPECT_TRUE(r.isSolid);
        EXPECT_TRUE(r.findings.closed);
        EXPECT_TRUE(r.findings.valid);
        EXPECT_FALSE(r.findings.selfIntersecting);
        if (f.warning) {
            ASSERT_EQ(r.findings.warnings.size(), 1u);
            EXPECT_EQ(r.findings.warnings[0].rfind(f.warning, 0), 0u) << r.findings.warnings[0];
        } else {
            EXPECT_TRUE(r.findings.warnings.empty()) << r.findings.warnings.front();
        }
    } else {
        EXPECT_FALSE(r.isSolid);
        EXPECT_FALSE(r.findings.closed) << "the import warns about models that are not closed";
    }
    if (f.volume) {
        GProp_GProps props;
        BRepGProp::VolumeProperties(r.shape, props);
        EXPECT_NEAR(props.Mass(), *f.volume, *f.volume * 0.01);
    }
}

using A = std::array<float, 3>;

INSTANTIATE_TEST_SUITE_P(
    SharedTestData, RealFilesImport,
    ::testing::Values(
        // STEP: the solids of the file; a file without any is warned about.
        RealFile{"cube.step", Outcome::Solid, 1, 1000.0, 0, 12, A{10, 10, 10}},
        RealFile{"screw.step", Outcome::Solid, 1, 3788.27},
        RealFile{"M6-1x12-countersunk-screw.step", Outcome::Solid, 1, 332.276},
        RealFile{"featuretype.STEP", Outcome::Solid, 1, 190532.0, 0, {}, A{127, 63.5f, 34.925f}},
        RealFile{"base_interface_AP203.STEP", Outcome::Solid, 1, 1.25799e6},
        // Solids that touch are one cavity: the ten sides of the box, and the column of three.
        RealFile{"box_sides.STEP", Outcome::Solid, 1, 263542.0},
        RealFile{"red_cube_blue_cylinder.step", Outcome::Solid, 2, 1785.4},
        RealFile{"mayo_332_file.stp", Outcome::Solid, 1, 31510.2}, RealFile{"linkrods.step", Outcome::Solid, 1, 3.847},
        RealFile{"SOD_323.stp", Outcome::NotSolid, 0},
        // Closed STL and OBJ meshes become solids, one per body.
        RealFile{"TR12J_OCC.stl", Outcome::Solid, 1, 8.71453e6, 0, 26966, A{506, 500.5f, 320.5f}},
        RealFile{"torus.STL", Outcome::Solid, 1, 4.91755, 0, 8700},
        RealFile{"plate_holes.STL", Outcome::Solid, 1, 767362.0, 0, 1252},
        RealFile{"angle_block.STL", Outcome::Solid, 1, 1.14552, 0, 704},
        RealFile{"featuretype.STL", Outcome::Solid, 1, 11.6277, 0, 3476},
        RealFile{"busted.STL", Outcome::Solid, 1, 526.449, 0, 3878},
        RealFile{"20mm-xyz-cube.stl", Outcome::Solid, 1, 7938.68, 0, 260, A{20, 20, 20}},
        RealFile{"sh1.stl", Outcome::Solid, 1, 165637.0, 0, 3290},
        RealFile{"1002_tray_bottom.STL", Outcome::Solid, 1, 347866.0, 0, 4520},
        RealFile{"quadknot.obj", Outcome::Solid, 1, 1.05731e6, 0, 2880},
        RealFile{"negative_indices.obj", Outcome::Solid, 1, 8.0, 0, 12},
        RealFile{"fuze.obj", Outcome::Solid, 1, 0.000606689, 0, 1000},
        RealFile{"issue-295-trianguation-failure.obj", Outcome::Solid, 1, 3.0, 0, 28},
        RealFile{"fandisk.obj", Outcome::Solid, 1, 0.679353, 0, 5750},
        // Several bodies: a compound of solids, each body oriented by its nesting; bodies that
        // touch or overlap are united, so that no volume counts twice (the rabbit's eyes sit
        // inside its head), and those whose union fails are warned about.
        RealFile{"multibody.stl", Outcome::Solid, 2, 0.00742322, 0, 32},
        RealFile{"box.STL", Outcome::Solid, 1, 16.0845, 0, 11682}, RealFile{"rabbit.obj", Outcome::Solid, 4, 4.94741},
        RealFile{"shared.STL", Outcome::Solid, 2, 2.0, 0, 24},
        // Large: simplification may not open it, so all its triangles stay.
        RealFile{"counter.unitsmm.STL", Outcome::Solid, 6, 888809.0, 1, 83750, {}, "Some bodies of the model overlap"},
        // Soups, open walls, open scans and surfaces: nothing to close.
        RealFile{"soup.stl", Outcome::NotSolid, 0, {}, 0, 100}, RealFile{"cornell_box.obj", Outcome::NotSolid, 0},
        RealFile{"wallhole.obj", Outcome::NotSolid, 1}, RealFile{"face_trsf_scale_almost_1.stl", Outcome::NotSolid, 1},
        RealFile{"head.stl", Outcome::NotSolid, 0, {}, 1}),
    [](const ::testing::TestParamInfo<RealFile>& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

} // namespace
} // namespace tavrel
