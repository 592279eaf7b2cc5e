/*
 * Checks the OBJ reader on two levels. The record tests pass text through ReadRecords to
 * ReadObjRecords and compare the raw positions and indices, so they pin down how single lines are
 * read. The model tests write files to a temporary folder and call ReadObjModel, which adds error
 * texts and a shape on top of the mesh. The last tests read real files from the test data folder
 * and are skipped when that folder is missing.
 */
#include "support/TestFiles.h"

#include "geometry/MeshBounds.h"
#include "import/ObjReader.h"

#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace tavrel {
namespace {

using test::TempFolder;
using test::WriteFile;

using Floats = std::vector<float>;
using Indices = std::vector<uint32_t>;

// Gives each text a mesh of its own. The bounds have to be reset before reading, because reading
// widens the bounds it finds.
TriangleMesh ReadRecords(const std::string& text) {
    TriangleMesh mesh;
    ResetBoundsForReading(mesh);
    std::istringstream in(text);
    ReadObjRecords(in, mesh);
    return mesh;
}

// Must stay above fourVertices, which copies it: objects at namespace scope in one file are
// initialised in the order they are defined.
const std::string threeVertices = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
const std::string fourVertices = threeVertices + "v 1 1 0\n";

// Numbers in the text count from 1, the expected indices from 0. With three vertices read, -1
// becomes 3 - 1 = 2. A corner that names no vertex is left out before the fan is built, whereas a
// repeated corner stays in: "f 1 2 2 3" gives the triangles (0,1,1) and (0,1,2), and the first of
// them is dropped.
TEST(ObjRecords, FaceCorners) {
    const struct {
        const char* name;
        std::string text;
        Indices indices;
    } cases[] = {
        {"negative corners count back from the last vertex", threeVertices + "f -1 -2 -3\n", {2, 1, 0}},
        {"a quad is a fan around its first corner", fourVertices + "f 1 2 3 4\n", {0, 1, 2, 0, 2, 3}},
        {"corner 0 is skipped", fourVertices + "f 1 0 2 3\n", {0, 1, 2}},
        {"corner forms with texture and normal numbers", threeVertices + "f 1/4/2 2//7 3/1\n", {0, 1, 2}},
        {"plus signs and trailing text", threeVertices + "f +1 2abc 3#\n", {0, 1, 2}},
        {"words without a leading number are skipped", fourVertices + "f 1 x2 - +-3 /2 2 3\n", {0, 1, 2}},
        {"a vertex defined further down drops the corner", threeVertices + "f 1 2 4 3\nv 1 1 0\n", {0, 1, 2}},
        {"negative corners only reach vertices above", threeVertices + "f -1 -2 -4 -3\nv 1 1 0\n", {2, 1, 0}},
        // atoi has no defined result there; wrapping 4294967299 would give corner 3.
        {"numbers beyond 32 bits name no vertex",
         threeVertices + "f 1 2 4294967299\nf -99999999999999999999 1 2\n",
         {}},
        {"repeated numbers drop only their triangles", fourVertices + "f 1 2 2 3\nf 1 1 2\n", {0, 1, 2}},
        {"fewer than three kept corners add nothing", threeVertices + "f 1 2\nf 1 2 0 9\n", {}},
        {"every face adds its triangles in order", fourVertices + "f 4 3 2\nf 1 2 3\n", {3, 2, 1, 0, 1, 2}},
        {"first words that only start with f are not faces", threeVertices + "fo 1 2 3\nf1 2 3\n", {}},
        {"faces before any vertex add nothing", "f 1 2 3\n" + threeVertices, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadRecords(c.text).indices, c.indices);
    }
}

// A line counts when its first word is exactly "v" and three numbers can be read after it. In "v
// 1,5 2 3" the first number ends at the comma, the second cannot start there, and the whole line
// is dropped.
TEST(ObjRecords, VertexLines) {
    const struct {
        const char* name;
        std::string text;
        Floats positions;
    } cases[] = {
        {"w and colours after x y z are ignored", "v 1 2 3 1.0 0.5 0.5 0.5\n", {1, 2, 3}},
        {"text after the three numbers keeps the vertex", "v 1 2 3abc\nv 4 5 6 # note\n", {1, 2, 3, 4, 5, 6}},
        {"a line with two numbers is ignored", "v 1 2\nv 4 5 6\n", {4, 5, 6}},
        {"numbers that do not read drop the line", "v 1 2 x\nv 1,5 2 3\nv 4 5 6\n", {4, 5, 6}},
        {"tabs, signs and exponents", "v\t-1.5\t+2e1 .25\n", {-1.5f, 20, 0.25f}},
        {"comments may start after blanks", "  # v 9 9 9\n\t#v 8 8 8\nv 1 2 3\n#v 7 7 7", {1, 2, 3}},
        {"other records are ignored", "vn 0 0 1\nvt 0.5 0.5\nvp 1 2 3\nv1 2 3\nvertex 1 2 3\ng v 1 2 3\n", {}},
        {"blank lines and a last line without newline", "\n   \n\r\nv 1 2 3", {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Exact comparison works here because every expected value can be held by a float without
        // rounding.
        EXPECT_EQ(ReadRecords(c.text).positions, c.positions);
    }
    // Numbers beyond a float keep their vertex, as NaN, for the import to refuse.
    const Floats beyond = ReadRecords("v nan 0 0\nv 1 1e39 0\nv 4 5 -Inf\n").positions;
    // Has to stop the test on a mismatch, since the next line reads up to element 8. The bad
    // numbers are x of the first vertex (0), y of the second (3 + 1 = 4) and z of the third (6 + 2
    // = 8).
    ASSERT_EQ(beyond.size(), 9u);
    EXPECT_TRUE(std::isnan(beyond[0]) && std::isnan(beyond[4]) && std::isnan(beyond[8]));
}

TEST(ObjRecords, TwoNumberVertexLineShiftsLaterNumbers) {
    // The author meant "f 2 3 4" to name (0,0,0) (1,0,0) (0,1,0); the ignored first line
    // moves every later vertex down by one.
    const TriangleMesh mesh = ReadRecords("v 5 5\n" + threeVertices + "v 1 1 0\nf 2 3 4\n");
    // The face now covers (1,0,0) (0,1,0) (1,1,0), the second to fourth vertices that were kept.
    EXPECT_EQ(mesh.indices, (Indices{1, 2, 3}));
    EXPECT_EQ(mesh.positions.size(), 4u * 3);
}

// The carriage return stays at the end of a line split at the newline, so it must spoil neither
// the last number nor a comment.
TEST(ObjRecords, CrLfLines) {
    const TriangleMesh mesh = ReadRecords("# exported\r\nv 0 0 0\r\nv 1 0 0\r\n  # c\r\nv 0 1 0\r\nf 1 2 3\r\n");
    EXPECT_EQ(mesh.positions, (Floats{0, 0, 0, 1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(mesh.indices, (Indices{0, 1, 2}));
}

// Welding the two equal vertices would renumber those after them, and "f 1 2 3" would then name
// other points. No face uses (-7,3,9), yet it sets the lower x bound and the upper y and z bounds.
TEST(ObjRecords, VerticesAreNotWeldedAndAllWidenTheBounds) {
    const TriangleMesh mesh = ReadRecords("v 0 0 0\nv 0 0 0\nv 0 1 0\nv -7 3 9\nf 1 2 3\n");
    EXPECT_EQ(mesh.positions.size(), 4u * 3);
    EXPECT_EQ(mesh.indices, (Indices{0, 1, 2}));
    EXPECT_EQ(mesh.boundsMin, (std::array<float, 3>{-7, 0, 0}));
    EXPECT_EQ(mesh.boundsMax, (std::array<float, 3>{0, 3, 9}));
}

// A second read appends to the mesh. Its numbers start after the three vertices already there: 4
// becomes 3 + 3 = 6, -2 becomes 3 + (4 - 2) = 5, and 1 becomes 3 + 0 = 3.
TEST(ObjRecords, NumbersCountTheVerticesOfThisTextOnly) {
    TriangleMesh mesh = ReadRecords(threeVertices + "f 1 2 3\n");
    std::istringstream more(fourVertices + "f 4 -2 1\n");
    ReadObjRecords(more, mesh);
    EXPECT_EQ(mesh.indices, (Indices{0, 1, 2, 6, 5, 3}));
}

class ObjModel : public ::testing::Test {
protected:
    // Returns the full path, so that a table of cases can create its files while it is being
    // built.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = folder.File(name);
        WriteFile(path, text);
        return path;
    }
    // GoogleTest builds a new fixture object for each test, so files of one test do not show up in
    // another.
    TempFolder folder;
};

// Covers two kinds of failure: paths that cannot be read as a file, the folder itself among them,
// and files that open but yield no triangle. In the degenerate file one face repeats a corner and
// the other keeps two corners after 0 is skipped.
TEST_F(ObjModel, FailuresLeaveNoMeshAndNoShape) {
    const std::string noGeometry = "OBJ: no geometry found (need at least 'v' and 'f' records).";
    const std::pair<std::string, std::string> cases[] = {
        {folder.File("missing.obj"), "OBJ: cannot open file."},
        {folder.Path().string(), "OBJ: cannot open file."},
        {Write("empty.obj", ""), noGeometry},
        {Write("points.obj", threeVertices), noGeometry},
        {Write("faces.obj", "f 1 2 3\n"), noGeometry},
        {Write("forward.obj", "f 1 2 3\n" + threeVertices), noGeometry},
        {Write("degenerate.obj", threeVertices + "f 1 1 2\nf 1 2 0\n"), noGeometry},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        const ImportResult result = ReadObjModel(path);
        EXPECT_EQ(result.error, message);
        EXPECT_TRUE(result.meshes.empty());
        EXPECT_FALSE(result.hasShape);
    }
}

TEST_F(ObjModel, ReadsACubeOfQuads) {
    // The vertex number is 1 + x + 2y + 4z, so (1,0,1) is vertex 6. The quads are wound to face
    // outwards: "1 3 4 2" is the bottom seen from below. The records between vertices and faces
    // must be skipped without effect.
    const std::string cube = "o cube\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nv 0 0 1\nv 1 0 1\nv 0 1 1\nv 1 1 1\n"
                             "vn 0 0 1\nusemtl none\ns off\n"
                             "f 1 3 4 2\nf 5 6 8 7\nf 1 2 6 5\nf 3 7 8 4\nf 1 5 7 3\nf 2 4 8 6\n";
    const ImportResult result = ReadObjModel(Write("cube.obj", cube));
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.meshes.size(), 1u);
    const TriangleMesh& mesh = result.meshes[0];
    EXPECT_EQ(mesh.positions.size(), 8u * 3);
    // Six quads of two triangles each.
    EXPECT_EQ(mesh.indices.size(), 12u * 3);
    EXPECT_EQ(mesh.boundsMax, (std::array<float, 3>{1, 1, 1}));
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_TRUE(result.hasShape);
    EXPECT_TRUE(result.isSolid);
}

class ObjTestData : public ::testing::Test {
protected:
    // Skipping in SetUp keeps the test body from running, so a machine without the data reports a
    // skip and not a failure.
    void SetUp() override {
        if (!std::filesystem::is_directory(TAVREL_TESTDATA_DIR)) {
            GTEST_SKIP() << "test data folder " << TAVREL_TESTDATA_DIR << " is missing";
        }
    }
    static TriangleMesh Read(const char* name) {
        std::ifstream in(std::string(TAVREL_TESTDATA_DIR) + "/" + name);
        TriangleMesh mesh;
        ResetBoundsForReading(mesh);
        ReadObjRecords(in, mesh);
        return mesh;
    }
};

TEST_F(ObjTestData, NegativeIndicesNameVerticesAboveTheFace) {
    const TriangleMesh mesh = Read("negative_indices.obj");
    EXPECT_EQ(mesh.positions.size(), 8u * 3);
    // Also guards the line below, which takes the first six indices. With eight vertices read, the
    // corners -8 -4 -2 -6 become 0 4 6 2, and their fan is (0,4,6) and (0,6,2).
    ASSERT_EQ(mesh.indices.size(), 12u * 3); // six quads
    // "f -8/-13/-6 -4/-12/-6 -2/-12/-6 -6/-11/-6" after eight vertices.
    EXPECT_EQ(Indices(mesh.indices.begin(), mesh.indices.begin() + 6), (Indices{0, 4, 6, 0, 6, 2}));
}

// A fan of n corners has n - 2 triangles, so the 18 quads of the last file give 36. The vertex
// counts hold because vertices are kept as written, without welding.
TEST_F(ObjTestData, PolygonsBecomeFans) {
    const struct {
        const char* name;
        size_t vertices, triangles;
    } cases[] = {
        {"quadknot.obj", 1440, 2880}, // quads with v/vt/vn corners
        {"fandisk.obj", 2877, 5750},  // triangles with v//vn corners
        {"cornell_box.obj", 76, 36},  // quads with negative corners
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TriangleMesh mesh = Read(c.name);
        EXPECT_EQ(mesh.positions.size(), 3 * c.vertices);
        EXPECT_EQ(mesh.indices.size(), 3 * c.triangles);
    }
}

} // namespace
} // namespace tavrel
