#include "support/TestFiles.h"
#include "support/TestShapes.h"

#include "import/ModelImport.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tavrel {
namespace {

using test::TempFolder;
using test::WriteFile;

const std::string kUnsupportedTail = "'. Supported formats: STEP (.step/.stp), STL (.stl), OBJ (.obj).";

TEST(FileExtension, IsTheLowerCasedTextAfterTheLastDot) {
    const std::pair<const char*, const char*> cases[] = {
        {"part.STP", "stp"},          {"a/b/Part.Step", "step"}, {"model.Stl", "stl"},       {"noext", ""},
        {"dir.v2/noext", "v2/noext"}, {"trailing.", ""},         {"archive.tar.OBJ", "obj"},
    };
    for (const auto& [path, extension] : cases)
        EXPECT_EQ(FileExtension(path), extension) << path;
    EXPECT_TRUE(IsMeshFormat("x.OBJ"));
    EXPECT_FALSE(IsMeshFormat("x.step"));
}

TEST(ImportModelFile, RefusesUnsupportedExtensions) {
    for (const auto& [path, extension] :
         {std::pair{"part.igs", "igs"}, std::pair{"noext", ""}, std::pair{"folder.d/part", "d/part"}}) {
        const ImportResult r = ImportModelFile(path, 0.05, 0.5);
        EXPECT_EQ(r.error, "Unsupported file extension: '." + std::string(extension) + kUnsupportedTail);
        EXPECT_TRUE(r.meshes.empty());
        EXPECT_FALSE(r.hasShape);
    }
}

class StepImportTest : public ::testing::Test {
protected:
    TempFolder folder;
};

TEST_F(StepImportTest, ReadsASolidWithBounds) {
    const std::string path = folder.File("box.STEP");
    ASSERT_TRUE(test::WriteStepFile(BRepPrimAPI_MakeBox(gp_Pnt(-1, -2, -3), 10, 20, 30).Shape(), path));
    const ImportResult r = ImportModelFile(path, 0.05, 0.5);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.meshes.size(), 1u);
    EXPECT_TRUE(r.hasShape);
    EXPECT_TRUE(r.isSolid);
    const TriangleMesh& m = r.meshes[0];
    EXPECT_EQ(m.indices.size(), 36u);
    EXPECT_EQ(m.positions.size(), 24u * 3) << "faces do not share vertices";
    EXPECT_TRUE(m.vertices.empty());
    EXPECT_EQ(m.boundsMin, (std::array<float, 3>{-1, -2, -3}));
    EXPECT_EQ(m.boundsMax, (std::array<float, 3>{9, 18, 27}));
}

// Faces that share no edge but close up when sewn are the solid they bound; faces that do
// not close stay an open surface that is not cut with.
TEST_F(StepImportTest, LooseFacesThatSewClosedBecomeASolid) {
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(-1, -2, -3), 10, 20, 30).Shape();
    auto looseFaces = [&](int skip) {
        BRep_Builder builder;
        TopoDS_Compound faces;
        builder.MakeCompound(faces);
        int n = 0;
        for (TopExp_Explorer face(box, TopAbs_FACE); face.More(); face.Next(), ++n) {
            if (n != skip) builder.Add(faces, BRepBuilderAPI_Copy(face.Current()).Shape());
        }
        return faces;
    };
    const std::string closed = folder.File("faces.step"), open = folder.File("open.step");
    ASSERT_TRUE(test::WriteStepFile(looseFaces(-1), closed));
    ASSERT_TRUE(test::WriteStepFile(looseFaces(2), open));

    const ImportResult sewn = ImportModelFile(closed, 0.05, 0.5);
    ASSERT_EQ(sewn.error, "");
    EXPECT_TRUE(sewn.isSolid);
    EXPECT_TRUE(sewn.findings.closed && sewn.findings.valid);
    GProp_GProps props;
    BRepGProp::VolumeProperties(sewn.shape, props);
    EXPECT_NEAR(props.Mass(), 6000.0, 1e-6);
    ASSERT_FALSE(sewn.notices.empty());
    EXPECT_EQ(sewn.notices[0].text, "Sewn: 6 faces into 1 solid.");

    const ImportResult gap = ImportModelFile(open, 0.05, 0.5);
    ASSERT_EQ(gap.error, "");
    EXPECT_FALSE(gap.isSolid);
    ASSERT_FALSE(gap.notices.empty());
    EXPECT_EQ(gap.notices[0].caption, "No solid in STEP file");
}

// Solids of one part that overlap or share a face are one cavity: they are united at import
// and said so; solids apart, or meeting only along an edge, stay as they are.
TEST_F(StepImportTest, TouchingOrOverlappingSolidsAreUnited) {
    using test::Box;
    struct Case {
        const char* name;
        std::vector<TopoDS_Shape> solids;
        int solidsAfter;
        double volume;
        const char* notice; // nothing: no union
    };
    const Case cases[] = {
        {"overlapping",
         {Box(gp_Pnt(0, 0, 0), 10, 10, 10), Box(gp_Pnt(5, 0, 0), 10, 10, 10)},
         1,
         1500.0,
         "2 overlapping bodies united."},
        {"sharing a face",
         {Box(gp_Pnt(0, 0, 0), 10, 10, 10), Box(gp_Pnt(10, 2, 2), 5, 5, 5)},
         1,
         1125.0,
         "2 touching bodies united."},
        {"two of three overlapping",
         {Box(gp_Pnt(0, 0, 0), 10, 10, 10), Box(gp_Pnt(40, 0, 0), 10, 10, 10), Box(gp_Pnt(45, 5, 5), 10, 10, 10)},
         2,
         2875.0,
         "2 overlapping bodies united."},
        {"apart", {Box(gp_Pnt(0, 0, 0), 10, 10, 10), Box(gp_Pnt(20, 0, 0), 10, 10, 10)}, 2, 2000.0, nullptr},
        {"along an edge", {Box(gp_Pnt(0, 0, 0), 10, 10, 10), Box(gp_Pnt(10, 10, 0), 10, 10, 10)}, 2, 2000.0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BRep_Builder builder;
        TopoDS_Compound compound;
        builder.MakeCompound(compound);
        for (const TopoDS_Shape& solid : c.solids)
            builder.Add(compound, solid);
        const std::string path = folder.File(std::string(c.name) + ".step");
        ASSERT_TRUE(test::WriteStepFile(compound, path));
        const ImportResult r = ImportModelFile(path, 0.05, 0.5);
        ASSERT_EQ(r.error, "");
        EXPECT_TRUE(r.isSolid && r.findings.closed && r.findings.valid);
        int solids = 0;
        for (TopExp_Explorer it(r.shape, TopAbs_SOLID); it.More(); it.Next())
            ++solids;
        EXPECT_EQ(solids, c.solidsAfter);
        GProp_GProps props;
        BRepGProp::VolumeProperties(r.shape, props);
        EXPECT_NEAR(props.Mass(), c.volume, 1e-6 * c.volume);
        const bool told = std::any_of(r.notices.begin(), r.notices.end(), [&](const ImportNotice& notice) {
            return c.notice && notice.caption == "Bodies united" && notice.text == c.notice;
        });
        EXPECT_EQ(told, c.notice != nullptr);
    }
}

TEST_F(StepImportTest, Failures) {
    const std::string wire = folder.File("wire.stp");
    ASSERT_TRUE(test::WriteStepFile(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(5, 0, 0)).Edge(), wire));
    WriteFile(folder.File("garbage.step"), "ISO-10303-21;\nthis is not step\n");
    WriteFile(folder.File("empty.step"), "");
    const std::pair<std::string, std::string> cases[] = {
        {wire, "No triangulation data found. Try different mesh deflection or check file."},
        {folder.File("garbage.step"), "STEP read failed (ReadFile)."},
        {folder.File("empty.step"), "STEP read failed (ReadFile)."},
        {folder.File("missing.step"), "STEP read failed (ReadFile)."},
    };
    for (const auto& [path, error] : cases) {
        const ImportResult r = ImportModelFile(path, 0.05, 0.5);
        EXPECT_EQ(r.error, error) << path;
        EXPECT_TRUE(r.meshes.empty());
        EXPECT_FALSE(r.hasShape);
    }
}

} // namespace
} // namespace tavrel
