#include "TestFiles.h"

#include "import/MeshImportQuality.h"
#include "import/ModelImport.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>

namespace tavrel {
namespace {

// What importing a file of the shared test data must give.
enum class Outcome {
    Solid,     // a closed volume usable by the mould cut
    NotSolid,  // a shape that is not a solid: the import warns
    AnyShape,  // imports with a shape; whether it closes is not fixed by the rules
};

struct RealFile {
    const char* name;
    Outcome outcome;
    int level = 0;                        // simplification level for this file
    std::optional<size_t> triangles = {}; // fixed by the reading rules
    std::optional<std::array<float, 3>> size = {};
    std::optional<double> volume = {};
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
    switch (f.outcome) {
    case Outcome::Solid: EXPECT_TRUE(r.isSolid); break;
    case Outcome::NotSolid: EXPECT_FALSE(r.isSolid); break;
    case Outcome::AnyShape: break;
    }
    if (f.volume) {
        GProp_GProps props;
        BRepGProp::VolumeProperties(r.shape, props);
        EXPECT_NEAR(std::abs(props.Mass()), *f.volume, *f.volume * 0.01);
    }
}

using A = std::array<float, 3>;

INSTANTIATE_TEST_SUITE_P(
    SharedTestData, RealFilesImport,
    ::testing::Values(
        // STEP: every transfer counts as solid, compounds included.
        RealFile{"cube.step", Outcome::Solid, 0, 12, A{10, 10, 10}, 1000.0},
        RealFile{"screw.step", Outcome::Solid},
        RealFile{"M6-1x12-countersunk-screw.step", Outcome::Solid},
        RealFile{"featuretype.STEP", Outcome::Solid, 0, {}, A{127, 63.5f, 34.925f}},
        RealFile{"base_interface_AP203.STEP", Outcome::Solid},
        RealFile{"box_sides.STEP", Outcome::Solid},
        RealFile{"red_cube_blue_cylinder.step", Outcome::Solid},
        RealFile{"mayo_332_file.stp", Outcome::Solid},
        RealFile{"SOD_323.stp", Outcome::Solid},
        RealFile{"linkrods.step", Outcome::Solid, 0, {}, {}, 3.847},
        // Closed STL and OBJ meshes become solids.
        RealFile{"TR12J_OCC.stl", Outcome::Solid, 0, 26966, A{506, 500.5f, 320.5f}},
        RealFile{"torus.STL", Outcome::Solid, 0, 8700},
        RealFile{"plate_holes.STL", Outcome::Solid, 0, 1252},
        RealFile{"angle_block.STL", Outcome::Solid, 0, 704},
        RealFile{"featuretype.STL", Outcome::Solid, 0, 3476},
        RealFile{"busted.STL", Outcome::Solid, 0, 3878},
        RealFile{"20mm-xyz-cube.stl", Outcome::Solid, 0, 260, A{20, 20, 20}},
        RealFile{"sh1.stl", Outcome::Solid, 0, 3290},
        RealFile{"1002_tray_bottom.STL", Outcome::Solid, 0, 4520},
        RealFile{"quadknot.obj", Outcome::Solid, 0, 2880},
        RealFile{"negative_indices.obj", Outcome::Solid, 0, 12},
        RealFile{"fuze.obj", Outcome::Solid, 0, 1000},
        RealFile{"issue-295-trianguation-failure.obj", Outcome::Solid, 0, 28},
        RealFile{"fandisk.obj", Outcome::Solid, 0, 5750},
        // Several bodies, soups and open meshes: a shape that is not one solid.
        RealFile{"multibody.stl", Outcome::NotSolid, 0, 32},
        RealFile{"soup.stl", Outcome::NotSolid, 0, 100},
        RealFile{"box.STL", Outcome::NotSolid, 0, 8954},
        RealFile{"rabbit.obj", Outcome::NotSolid},
        RealFile{"cornell_box.obj", Outcome::AnyShape},
        RealFile{"shared.STL", Outcome::AnyShape, 0, 24},
        RealFile{"wallhole.obj", Outcome::AnyShape},
        RealFile{"face_trsf_scale_almost_1.stl", Outcome::AnyShape},
        // Large files go through simplification first.
        RealFile{"counter.unitsmm.STL", Outcome::AnyShape, 1},
        RealFile{"head.stl", Outcome::AnyShape, 1}),
    [](const ::testing::TestParamInfo<RealFile>& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

} // namespace
} // namespace tavrel
