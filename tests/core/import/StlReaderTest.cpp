/*
 * Checks STL reading from the welding grid up to whole files. Small builders turn a list of facets
 * into binary bytes or ASCII text, and ReadBinary and ReadAscii pass these to the stream readers
 * with a fresh mesh. The VertexWelder tests look at the grid by itself: points whose coordinates
 * round to the same 0.00001 mm node share one number, and the first of them keeps its coordinates.
 * The StlModel tests write files and call ReadStlModel, which chooses between binary and ASCII by
 * file size and builds a shape. The tests on real files need the test data folder.
 */
#include "support/TestFiles.h"

#include "geometry/MeshBounds.h"
#include "import/ObjReader.h"
#include "import/StlReader.h"
#include "import/VertexWelder.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

namespace tavrel {
namespace {

using test::TempFolder;
using test::WriteFile;

using Facet = std::array<float, 9>;
using Floats = std::vector<float>;
using Indices = std::vector<uint32_t>;

// Copies the bytes as they lie in memory. STL stores its numbers in little-endian order, so the
// result is a correct file on machines that use this order too.
void AppendBytes(std::string& bytes, const void* data, size_t size) {
    bytes.append(static_cast<const char*>(data), size);
}

// Normals and attribute bytes are filled with junk: the reader must not look at them.
std::string BinaryStl(const std::vector<Facet>& facets, std::string_view header = {}) {
    // The layout is an 80-byte header, a 4-byte count and 50 bytes per facet, which makes 84 + 2 *
    // 50 = 184 bytes for two facets.
    std::string bytes(80, '\0');
    // Copies no terminator and cuts a longer text at 80 bytes, so the count stays at offset 80.
    header.copy(bytes.data(), std::min<size_t>(header.size(), 80));
    const auto count = static_cast<uint32_t>(facets.size());
    AppendBytes(bytes, &count, 4);
    const float junkNormal[3] = {std::numeric_limits<float>::quiet_NaN(), 7.0f, -1e30f};
    const uint16_t junkAttribute = 0xBEEF;
    // The fields are appended one by one because a struct of twelve floats and a 16-bit number
    // would be padded from 50 to 52 bytes.
    for (const Facet& f : facets) {
        AppendBytes(bytes, junkNormal, sizeof junkNormal);
        AppendBytes(bytes, f.data(), sizeof(float) * 9);
        AppendBytes(bytes, &junkAttribute, 2);
    }
    return bytes;
}

// to_chars writes the shortest text that reads back as the same float, whatever the locale, so
// ASCII and binary versions of a facet can be compared exactly. It adds no terminator, hence the
// string is built up to the returned end pointer.
std::string Number(float value) {
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// Every facet gets the normal 0 0 1, also where it does not fit the corners, so a reader that used
// normals would give different results from those expected.
std::string AsciiStl(const std::vector<Facet>& facets) {
    std::string text = "solid test\n";
    for (const Facet& f : facets) {
        text += "  facet normal 0 0 1\n    outer loop\n";
        for (int v = 0; v < 3; ++v) {
            text += "      vertex " + Number(f[3 * v]) + " " + Number(f[3 * v + 1]) + " " + Number(f[3 * v + 2]) + "\n";
        }
        text += "    endloop\n  endfacet\n";
    }
    return text + "endsolid test\n";
}

// A closed unit cube, outward winding, two facets per side.
std::vector<Facet> CubeFacets() {
    // Bit 0 of the corner number is x, bit 1 is y and bit 2 is z: corner 5 is (1,0,1).
    const float c[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<Facet> facets;
    for (const auto& q : quads) {
        // Cuts each quad along the diagonal from its first to its third corner and keeps its
        // winding: {0,2,3,1} gives (0,2,3) and (0,3,1). Both facets of a side name the diagonal's
        // ends, which closes the mesh once corners are welded.
        for (const auto& t : {std::array{q[0], q[1], q[2]}, std::array{q[0], q[2], q[3]}}) {
            facets.push_back({c[t[0]][0], c[t[0]][1], c[t[0]][2], c[t[1]][0], c[t[1]][1], c[t[1]][2], c[t[2]][0],
                              c[t[2]][1], c[t[2]][2]});
        }
    }
    return facets;
}

// Keeps the return value, the error text and the mesh of one read together, so that a test can
// also check what a failed read left in the mesh.
struct StreamRead {
    bool ok = false;
    std::string error;
    TriangleMesh mesh;
};

// Resets the bounds before reading, and tests of failed reads rely on this: bounds that are still
// infinite show that no point was taken in.
StreamRead ReadBinary(const std::string& bytes) {
    StreamRead r;
    ResetBoundsForReading(r.mesh);
    std::istringstream in(bytes);
    r.ok = ReadStlBinary(in, r.mesh, r.error);
    return r;
}

// Calls the ASCII reader directly. The choice of format by size belongs to ReadStlModel, so these
// texts may have any length.
StreamRead ReadAscii(const std::string& text) {
    StreamRead r;
    ResetBoundsForReading(r.mesh);
    std::istringstream in(text);
    r.ok = ReadStlAscii(in, r.mesh, r.error);
    return r;
}

// Two facets of a square sharing the diagonal (1,0,0)-(0,1,0).
const std::vector<Facet> square = {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {1, 0, 0, 1, 1, 0, 0, 1, 0}};
// The second facet starts at the known corner 1, adds (1,1,0) as number 3 and ends at the known
// corner 2, hence four points and the indices 1, 3, 2.
const Floats squarePositions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
const Indices squareIndices = {0, 1, 2, 1, 3, 2};

TEST(StlBinary, WeldsSharedCornersInFileOrder) {
    const StreamRead r = ReadBinary(BinaryStl(square));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.mesh.positions, squarePositions);
    EXPECT_EQ(r.mesh.indices, squareIndices);
    EXPECT_EQ(r.mesh.boundsMin, (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(r.mesh.boundsMax, (std::array<float, 3>{1, 1, 0}));
}

TEST(StlBinary, NoiseWithinAGridNodeWeldsAndKeepsTheFirstCoordinates) {
    // Element 0 of a facet is x of its first corner and element 7 is y of its third. Divided by
    // the grid step, the changed values are about 100000.3 and 99999.6, and both round to 100000.
    std::vector<Facet> noisy = square;
    noisy[1][0] = 1.000003f; // rounds to the same 0.00001 mm node as 1.0
    noisy[1][7] = 0.999996f;
    const StreamRead r = ReadBinary(BinaryStl(noisy));
    ASSERT_TRUE(r.ok);
    // The exact 1.0 values come from the first facet, which was read before the noisy one.
    EXPECT_EQ(r.mesh.positions, squarePositions);
    EXPECT_EQ(r.mesh.indices, squareIndices);
}

TEST(StlBinary, TrianglesCollapsedByWeldingAreDropped) {
    const std::vector<Facet> facets = {
        {0, 0, 0, 1, 0, 0, 0, 1, 0},
        {5, 5, 5, 6, 5, 5, 5.000001f, 5, 5}, // sliver: the third corner welds onto the first
        {1, 0, 0, 1, 0, 0, 1, 0, 0},         // a point
        {0, 0, 0, 1, 0, 0, 0, 0, 1},
    };
    const StreamRead r = ReadBinary(BinaryStl(facets));
    ASSERT_TRUE(r.ok);
    // The sliver reads as 3, 4, 3 and the point as 1, 1, 1; both repeat a number and are dropped.
    // The corner (0,0,1) of the last facet is therefore number 5, not 3.
    EXPECT_EQ(r.mesh.indices, (Indices{0, 1, 2, 0, 1, 5}));
    // The sliver's corners were welded before it was dropped, so they stay in the positions.
    EXPECT_EQ(r.mesh.positions.size(), 6u * 3);
    // Bounds cover all welded points, also those that no remaining triangle uses.
    EXPECT_EQ(r.mesh.boundsMax, (std::array<float, 3>{6, 5, 5}));
}

// The cut streams end inside the count, one byte before the end, 20 bytes into the second facet,
// and right after the count. Two of them hold a complete first facet, and even that must not reach
// the mesh.
TEST(StlBinary, ShortStreamsFailAndLeaveTheMeshUntouched) {
    const std::string whole = BinaryStl(square);
    std::string hugeCount = whole;
    const uint32_t count = UINT32_MAX; // a damaged count must not be trusted for reserving memory
    // The count lies directly behind the 80-byte header.
    std::memcpy(hugeCount.data() + 80, &count, 4);
    const std::pair<std::string, const char*> cases[] = {
        {"", "STL: failed to read triangle count."},
        {whole.substr(0, 83), "STL: failed to read triangle count."},
        {whole.substr(0, whole.size() - 1), "STL: unexpected end of file."},
        {whole.substr(0, 84 + 50 + 20), "STL: unexpected end of file."},
        {whole.substr(0, 84), "STL: unexpected end of file."},
        {hugeCount, "STL: unexpected end of file."},
    };
    for (const auto& [bytes, message] : cases) {
        // The streams are 0, 83, 183, 154, 84 and 184 bytes long, so the length is enough to tell
        // which case failed.
        SCOPED_TRACE(bytes.size());
        const StreamRead r = ReadBinary(bytes);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, message);
        EXPECT_TRUE(r.mesh.positions.empty());
        EXPECT_TRUE(r.mesh.indices.empty());
        EXPECT_EQ(r.mesh.boundsMin[0], std::numeric_limits<float>::infinity());
    }
}

TEST(StlBinary, ReadsManyChunks) {
    // More facets than one read holds; a strip of triangles shares every inner vertex.
    const int n = 40000;
    std::vector<Facet> strip;
    for (int i = 0; i < n; ++i) {
        // Integer division gives two neighbouring triangles the same x, and together they fill one
        // unit square.
        const float x = static_cast<float>(i / 2);
        strip.push_back(i % 2 == 0 ? Facet{x, 0, 0, x + 1, 0, 0, x, 1, 0} : Facet{x + 1, 0, 0, x + 1, 1, 0, x, 1, 0});
    }
    const StreamRead r = ReadBinary(BinaryStl(strip));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.mesh.indices.size(), 3u * n);
    // The n / 2 squares in a row have n / 2 + 1 points along each of the two long sides, n + 2 in
    // total. A corner that failed to weld across a chunk edge would raise this number.
    EXPECT_EQ(r.mesh.positions.size(), 3u * (n + 2));
    // Each square after the first adds its lower right point and then its upper right one, so from
    // x = 2 on the point (x,0,0) has number 2x. The last triangle starts at x = n / 2 and so at
    // number n.
    EXPECT_EQ(r.mesh.indices[3 * (n - 1)], static_cast<uint32_t>(n)); // (n/2, 0, 0)
}

TEST(VertexWelder, KeyRoundsHalfAwayFromZero) {
    // Find a coordinate whose float quotient by the grid step is exactly 2.5.
    float x = 0.000025f;
    for (int i = 0; i < 64 && x / 0.00001f != 2.5f; ++i)
        x = std::nextafter(x, 1.0f);
    ASSERT_EQ(x / 0.00001f, 2.5f);
    // Rounding halves to the nearest even number would give 2 and -2 here.
    EXPECT_EQ(VertexWelder::AxisKey(x), 3);
    EXPECT_EQ(VertexWelder::AxisKey(-x), -3);
    EXPECT_EQ(VertexWelder::AxisKey(0.0f), 0);
    EXPECT_EQ(VertexWelder::AxisKey(-0.0f), 0);
    EXPECT_EQ(VertexWelder::AxisKey(1.0f), 100000);
    EXPECT_EQ(VertexWelder::AxisKey(0.0000149f), 1);
    EXPECT_EQ(VertexWelder::AxisKey(0.0000151f), 2);
}

// Welding goes by grid node and not by distance. 0.0000149 and 0.0000151 are 1.49 and 1.51 steps,
// so they get keys 1 and 2 and stay apart, while points much farther from each other weld if they
// round to one node.
TEST(VertexWelder, WeldsOnlyPointsOfOneGridNode) {
    const float big = 50000.0f; // 50 m: its key is far beyond 32 bits
    // At 50000 neighbouring floats are 1/256 mm apart, about 390 grid steps, so there different
    // floats have different nodes. 3e33 divided by the step is 3e38, which still fits a float but
    // not a 64-bit integer; for the largest float the quotient overflows a float, yet the point
    // must stay distinct from infinity.
    const struct {
        const char* name;
        std::array<float, 3> a, b;
        bool welded;
    } cases[] = {
        {"identical", {1, 2, 3}, {1, 2, 3}, true},
        {"noise below the grid", {1, 2, 3}, {1.000003f, 1.999997f, 3}, true},
        {"straddling a rounding boundary", {0.0000149f, 0, 0}, {0.0000151f, 0, 0}, false},
        {"one grid step apart", {0, 0, 0}, {0, 0.00001f, 0}, false},
        {"signed zeros", {0.0f, -0.0f, 0.0f}, {-0.0f, 0.0f, 0.0f}, true},
        {"identical at 50 m", {big, -big, big}, {big, -big, big}, true},
        {"one grid step apart at 50 m", {big, 0, 0}, {big, 0.00001f, 0}, false},
        {"neighbouring floats at 50 m", {big, 0, 0}, {std::nextafter(big, 1e9f), 0, 0}, false},
        // 42949.67296 mm is 2^32 grid steps: a 32-bit key would wrap onto the origin.
        {"2^32 grid steps apart", {0, 0, 0}, {42949.67296f, 0, 0}, false},
        {"beyond 64-bit keys", {3e33f, 0, 0}, {-3e33f, 0, 0}, false},
        {"largest float and infinity",
         {std::numeric_limits<float>::max(), 0, 0},
         {std::numeric_limits<float>::infinity(), 0, 0},
         false},
        {"same infinity",
         {-std::numeric_limits<float>::infinity(), 0, 0},
         {-std::numeric_limits<float>::infinity(), 0, 0},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new mesh and welder per case, so that the first point gets number 0. The welder writes
        // into the mesh it was given, which therefore has to outlive it.
        TriangleMesh mesh;
        ResetBoundsForReading(mesh);
        VertexWelder welder(mesh, 0);
        EXPECT_EQ(welder.Add(c.a[0], c.a[1], c.a[2]), 0u);
        EXPECT_EQ(welder.Add(c.b[0], c.b[1], c.b[2]), c.welded ? 0u : 1u);
        // The first point's coordinates are kept, unrounded.
        EXPECT_EQ(mesh.positions[0], c.a[0]);
        EXPECT_EQ(mesh.positions.size(), c.welded ? 3u : 6u);
    }
    // Makes sure that the case of 2^32 steps tests what it claims: the low 32 bits of this key are
    // all zero, like the key of the origin.
    EXPECT_EQ(VertexWelder::AxisKey(42949.67296f), int64_t{1} << 32);
}

TEST(VertexWelder, NumbersStayStableWhileTheTableGrows) {
    TriangleMesh mesh;
    ResetBoundsForReading(mesh);
    VertexWelder welder(mesh, 0);
    const int side = 60; // 216,000 points on a 0.00001 mm lattice around 1 m
    // Splits i into three digits of base 60 for x, y and z: 3725 = 1 * 3600 + 2 * 60 + 5 gives x =
    // 1000.05, y = -1 and z = 0.00002. Neighbours in z are two grid steps apart, so no two points
    // share a node.
    auto point = [&](int i) {
        return std::array<float, 3>{1000.0f + 0.01f * static_cast<float>(i % side),
                                    -0.5f * static_cast<float>((i / side) % side),
                                    0.00002f * static_cast<float>(i / (side * side))};
    };
    const int n = side * side * side;
    // The first pass adds new points, so each one must get the next free number. ASSERT stops at
    // the first mismatch instead of reporting thousands.
    for (int i = 0; i < n; ++i) {
        const auto p = point(i);
        ASSERT_EQ(welder.Add(p[0], p[1], p[2]), static_cast<uint32_t>(i));
    }
    // The second pass looks up every point again, last to first, after all growth is done. An
    // entry lost or renumbered on the way would give a different number here.
    for (int i = n - 1; i >= 0; --i) {
        const auto p = point(i);
        ASSERT_EQ(welder.Add(p[0], p[1], p[2]), static_cast<uint32_t>(i));
    }
    // Holds if the second pass added no point.
    EXPECT_EQ(mesh.positions.size(), 3u * n);
}

TEST(VertexWelder, BatchesWeldExactlyLikeSinglePoints) {
    // Repeats, grid noise and fresh points mixed, across many batches and table growth.
    std::vector<float> points;
    // A fixed seed and unsigned arithmetic, which wraps modulo 2^32, give the same points in every
    // run.
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < 30000; ++i) {
        const size_t earlier = points.size() / 3;
        // The first test has to come first: with no earlier point, the next line would take a
        // remainder by zero. About one point in three is a repeat.
        if (earlier > 0 && next() % 3 == 0) {
            const size_t j = next() % earlier;
            // A fifth of a grid step. Repeats may copy points that already carry noise, so some
            // can drift to another node; the two ways of adding must agree in that case too.
            const float noise = next() % 2 == 0 ? 0.0f : 0.000002f;
            points.insert(points.end(), {points[3 * j] + noise, points[3 * j + 1], points[3 * j + 2] - noise});
        } else {
            // Values in a braced list are evaluated from left to right, so x takes the earlier
            // random number with every compiler.
            points.insert(points.end(), {float(next() % 1000) * 0.1f, float(next() % 1000) * 0.1f, -5.0f});
        }
    }
    const size_t count = points.size() / 3;

    TriangleMesh single, batched;
    ResetBoundsForReading(single);
    ResetBoundsForReading(batched);
    VertexWelder one(single, 0), many(batched, 0);
    // Both lists have their full size from the start, because AddPoints writes one number per
    // point through the pointer it gets.
    Indices expected(count), actual(count);
    for (size_t i = 0; i < count; ++i)
        expected[i] = one.Add(points[3 * i], points[3 * i + 1], points[3 * i + 2]);
    many.AddPoints(points.data(), count, actual.data());
    EXPECT_EQ(actual, expected);
    // Equal numbers alone would not show which coordinates were kept, so the positions and bounds
    // are compared as well.
    EXPECT_EQ(batched.positions, single.positions);
    EXPECT_EQ(batched.boundsMin, single.boundsMin);
    EXPECT_EQ(batched.boundsMax, single.boundsMax);
    EXPECT_LT(single.positions.size(), points.size()); // some points did weld
}

TEST(StlAscii, ReadsFacetsLikeTheBinaryReader) {
    // The two versions carry different normals, constant ones in the text and junk in the binary,
    // so equal meshes also show that normals play no part.
    const StreamRead ascii = ReadAscii(AsciiStl(CubeFacets()));
    const StreamRead binary = ReadBinary(BinaryStl(CubeFacets()));
    ASSERT_TRUE(ascii.ok) << ascii.error;
    EXPECT_EQ(ascii.mesh.positions.size(), 8u * 3);
    EXPECT_EQ(ascii.mesh.indices.size(), 12u * 3);
    // Equality down to the order holds because both readers number corners as they first appear in
    // the file.
    EXPECT_EQ(ascii.mesh.positions, binary.mesh.positions);
    EXPECT_EQ(ascii.mesh.indices, binary.mesh.indices);
    EXPECT_EQ(ascii.mesh.boundsMax, binary.mesh.boundsMax);
}

TEST(StlAscii, GroupsCountVertexWordsOnly) {
    // The first facet has a fourth vertex: every later group shifts by one and the
    // trailing vertex is discarded without being welded.
    const std::string text =
        "solid s\r\nfacet normal 0 0 1\r\nouter loop\r\n"
        "vertex 0 0 0\r\nvertex 1 0 0\r\nvertex 0 1 0\r\nvertex 9 9 9\r\n"
        "endloop\r\nendfacet\r\nfacet normal 0 0 1\r\nouter loop\r\n"
        "\tvertex\t1 0 0\r\n  vertex 1 1 0\r\nvertex 0 1 0\r\nendloop\r\nendfacet\r\nendsolid s\r\n";
    const StreamRead r = ReadAscii(text);
    ASSERT_TRUE(r.ok);
    // The seven vertex words form the groups (0,1,2) and (3,1,4) and leave one over. Words such as
    // "endloop" and "facet" do not start a new group.
    EXPECT_EQ(r.mesh.indices, (Indices{0, 1, 2, 3, 1, 4}));
    EXPECT_EQ(r.mesh.positions, (Floats{0, 0, 0, 1, 0, 0, 0, 1, 0, 9, 9, 9, 1, 1, 0}));
}

// Case matters and the whole word must match, but its place does not: "outer vertex 0 1 0" counts.
// Numbers after other words are passed over, or 5 5 5 would be the first point.
TEST(StlAscii, OnlyTheExactWordVertexCounts) {
    const StreamRead r =
        ReadAscii("VERTEX 5 5 5 vertexes 6 6 6 xvertex 7 vertex 0 0 0 vertex 1 0 0 outer vertex 0 1 0");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.mesh.positions, (Floats{0, 0, 0, 1, 0, 0, 0, 1, 0}));
}

TEST(StlAscii, NumbersAreReadLikeAStream) {
    // A number ends at the first character that cannot continue it, and the next one may start
    // right there: "1.5.5 0" reads as 1.5, 0.5 and 0. In the same way "3vertex" is a 3 followed by
    // the next vertex word.
    const struct {
        const char* text;
        Floats positions;
    } cases[] = {
        {"vertex +1.5 -.5 2. vertex 1e2 1E-2 0 vertex 0 0 1", {1.5f, -0.5f, 2, 100, 0.01f, 0, 0, 0, 1}},
        {"vertex 1 2 3vertex 4 5 6 vertex 7 8 9;endfacet", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"vertex 1e-50 0 0 vertex 1 0 0 vertex 0 1 0", {0, 0, 0, 1, 0, 0, 0, 1, 0}},
        // Found by fuzzing: an exponent beyond every floating type still underflows to zero.
        {"vertex 3.41e-4602823 0 0 vertex 1 0 0 vertex 0 1 0", {0, 0, 0, 1, 0, 0, 0, 1, 0}},
        {"vertex 1.5.5 0 vertex 1 0 0 vertex 0 1 0", {1.5f, 0.5f, 0, 1, 0, 0, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const StreamRead r = ReadAscii(c.text);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.mesh.positions, c.positions);
        // One triangle per text; the positions alone would not show that it was kept.
        EXPECT_EQ(r.mesh.indices.size(), 3u);
    }
}

// "3endloop" fails although "3vertex" reads well, because the e is taken as the start of an
// exponent that has no digits. "0x10" reads as 0 and then finds no number at the x. The last text
// breaks after a complete triangle, and that triangle must not stay in the mesh.
TEST(StlAscii, MalformedVertexFailsAndLeavesTheMeshUntouched) {
    // Numbers beyond a float ("nan", "1e39") are read as NaN and refused by the import.
    for (const char* text : {"vertex 1 2", "vertex 1 2 x", "vertex 1,5 2 3", "vertex 1 2 1e", "vertex 1 2 3endloop",
                             "vertex 0x10 0 0", "vertex - 0 0", "vertex 0 0 0 vertex 1 0 0 vertex 0 1 0 vertex 1 1"}) {
        SCOPED_TRACE(text);
        const StreamRead r = ReadAscii(text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, "STL (ascii): malformed vertex.");
        EXPECT_TRUE(r.mesh.positions.empty());
        EXPECT_TRUE(r.mesh.indices.empty());
    }
}

TEST(StlAscii, WordsSplitByReadBlocks) {
    // The reader takes 64 KiB at a time: put every character of the record on the block
    // edge in turn, then follow a word longer than several blocks.
    const std::string record = "vertex 0.125 0 0 vertex 1 0 0 vertex 0 1 0";
    std::vector<std::string> texts;
    // The record has 42 characters, so the padding runs from 65494 to 65536 blanks: at first the
    // record ends exactly at the block edge, at last it starts there.
    for (size_t pad = 65536 - record.size(); pad <= 65536; ++pad)
        texts.push_back(std::string(pad, ' ') + record);
    // This word fills more than four blocks. It has to be passed over as one word, and the record
    // behind it still has to be found.
    texts.push_back("solid " + std::string(300000, 'x') + "\n" + record);
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        const StreamRead r = ReadAscii(text);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.mesh.positions, (Floats{0.125f, 0, 0, 1, 0, 0, 0, 1, 0}));
    }
}

class StlModel : public ::testing::Test {
protected:
    // Takes the content as a string that may contain zero bytes, as binary STL does, and returns
    // the path for use in the case tables.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = folder.File(name);
        WriteFile(path, bytes);
        return path;
    }
    TempFolder folder;
};

TEST_F(StlModel, FailuresLeaveNoMeshAndNoShape) {
    // A truncated binary file no longer has the size of a binary file, so it is read as
    // ASCII, where its bytes hold no vertex record.
    std::string truncated = BinaryStl(square);
    // Leaves 183 bytes where a count of 2 asks for 84 + 2 * 50 = 184.
    truncated.pop_back();
    // Sized like a binary file of one facet whose corners all weld into one point.
    const std::string pointFacet = BinaryStl({{2, 2, 2, 2, 2, 2, 2, 2, 2}});
    // The file without facets has 84 bytes and a count of 0, so it is a complete binary file that
    // simply holds no triangle. The partial text has two good vertices, too few for a group, and
    // this counts as no triangles and not as a malformed vertex.
    const std::pair<std::string, const char*> cases[] = {
        {folder.File("missing.stl"), "STL: cannot open file."},
        {folder.Path().string(), "STL: cannot open file."},
        {Write("empty.stl", ""), "STL: empty file."},
        {Write("truncated.stl", truncated), "STL: no triangles found."},
        {Write("malformed.stl", "solid s\nfacet normal 0 0 0\nouter loop\nvertex 1 2\n"),
         "STL (ascii): malformed vertex."},
        {Write("words.stl", "solid nothing\nendsolid nothing\n"), "STL: no triangles found."},
        {Write("zero.stl", BinaryStl({})), "STL: no triangles found."},
        {Write("point.stl", pointFacet), "STL: no triangles found."},
        {Write("partial.stl", "vertex 0 0 0 vertex 1 0 0"), "STL: no triangles found."},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        const ImportResult result = ReadStlModel(path);
        EXPECT_EQ(result.error, message);
        EXPECT_TRUE(result.meshes.empty());
        EXPECT_FALSE(result.hasShape);
        // A failed import must not leave a shape behind even if a caller forgets to look at
        // hasShape.
        EXPECT_TRUE(result.shape.IsNull());
    }
}

// A vertex no reader can place is refused in words: dropped, it would renumber the rest.
TEST_F(StlModel, NonFiniteCoordinatesAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    std::vector<Facet> withNan = CubeFacets(), withInf = CubeFacets();
    // Changes y of the second corner of facet 3; the next line changes x of the first corner of
    // facet 7.
    withNan[3][4] = nan;
    withInf[7][0] = -inf;
    const std::string ascii = AsciiStl(CubeFacets());
    // A closed tetrahedron, so the replaced or added number is the one reason for the import to
    // fail.
    const std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n";
    // Each replace works on a copy and exchanges a single character, which requires the number at
    // that place to be one digit long. The offset skips the text found before it: 7 for "vertex ",
    // 4 for the "v 0 " in front of the 1. In the last file no face uses the bad vertex, and the
    // file is refused all the same.
    const std::pair<std::string, ImportResult (*)(const std::string&)> cases[] = {
        {Write("nan.stl", BinaryStl(withNan)), ReadStlModel},
        {Write("inf.stl", BinaryStl(withInf)), ReadStlModel},
        {Write("nan-ascii.stl", std::string(ascii).replace(ascii.find("vertex ") + 7, 1, "NaN")), ReadStlModel},
        {Write("big-ascii.stl", std::string(ascii).replace(ascii.rfind("vertex ") + 7, 1, "-1e99")), ReadStlModel},
        {Write("nan.obj", std::string(obj).replace(obj.find("v 1") + 2, 1, "nan")), ReadObjModel},
        {Write("inf.obj", std::string(obj).replace(obj.find("v 0 1") + 4, 1, "-inf")), ReadObjModel},
        {Write("unused.obj", obj + "v 1e40 0 0\n"), ReadObjModel},
    };
    for (const auto& [path, read] : cases) {
        SCOPED_TRACE(path);
        const ImportResult result = read(path);
        EXPECT_EQ(result.error, "The file contains invalid coordinates (not a number or infinite).");
        EXPECT_TRUE(result.meshes.empty());
        EXPECT_FALSE(result.hasShape);
    }
}

// Text files start with "solid" too, so the header cannot decide the format. The size does: 84 +
// 12 * 50 = 684 bytes match the count of 12.
TEST_F(StlModel, BinaryHeaderStartingWithSolidIsStillBinary) {
    const ImportResult result =
        ReadStlModel(Write("cube.stl", BinaryStl(CubeFacets(), "solid cube exported as binary")));
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.meshes.size(), 1u);
    EXPECT_EQ(result.meshes[0].positions.size(), 8u * 3);
    EXPECT_EQ(result.meshes[0].indices.size(), 12u * 3);
    EXPECT_EQ(result.meshes[0].boundsMin, (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(result.meshes[0].boundsMax, (std::array<float, 3>{1, 1, 1}));
    EXPECT_TRUE(result.meshes[0].vertices.empty());
    EXPECT_TRUE(result.hasShape);
    EXPECT_TRUE(result.isSolid);
}

TEST_F(StlModel, SizeAloneDecidesBinaryEvenForText) {
    // An ASCII facet whose bytes 80..83 hold a count of 1 and whose size is 84 + 50:
    // read as binary, its corners are whatever floats the text bytes make.
    std::string text = "solid s";
    text += std::string(80 - text.size(), ' ');
    // The length is given explicitly because the literal contains zero bytes and would otherwise
    // end after the first byte.
    text += std::string("\x01\0\0\0", 4);
    text += "\nvertex 0 0 0 vertex 4 0 0 vertex 0 4 0\nendsolid";
    // Keeps the subtraction in the next line from wrapping around, as sizes are unsigned. The text
    // has 132 bytes here and gets two blanks.
    ASSERT_LT(text.size(), 134u);
    text += std::string(134 - text.size(), ' ');

    const ImportResult binary = ReadStlModel(Write("text-sized-as-binary.stl", text));
    ASSERT_EQ(binary.error, "");
    ASSERT_EQ(binary.meshes.size(), 1u);
    Floats corners(9);
    // Offset 96 is the header and count, 84 bytes, plus the 12 bytes of the normal. The 36 bytes
    // after it are the nine corner floats.
    std::memcpy(corners.data(), text.data() + 96, 36);
    EXPECT_EQ(binary.meshes[0].positions, corners);

    // One more blank makes 135 bytes, which no longer match a count of 1, so the same content is
    // read as text.
    const ImportResult ascii = ReadStlModel(Write("text.stl", text + " "));
    ASSERT_EQ(ascii.error, "");
    ASSERT_EQ(ascii.meshes.size(), 1u);
    EXPECT_EQ(ascii.meshes[0].positions, (Floats{0, 0, 0, 4, 0, 0, 0, 4, 0}));
}

TEST_F(StlModel, AsciiFileWithCrLf) {
    std::string text;
    for (const char c : AsciiStl(CubeFacets())) {
        // Puts a carriage return before every newline, so each last number on a line is followed
        // by one.
        if (c == '\n') text += '\r';
        text += c;
    }
    const ImportResult result = ReadStlModel(Write("cube.stl", text));
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.meshes.size(), 1u);
    EXPECT_EQ(result.meshes[0].indices.size(), 12u * 3);
}

// Real files: their triangle and vertex counts follow from the reading rules alone.
class StlTestData : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::is_directory(TAVREL_TESTDATA_DIR)) {
            GTEST_SKIP() << "test data folder " << TAVREL_TESTDATA_DIR << " is missing";
        }
    }
    static std::string Path(const char* name) { return std::string(TAVREL_TESTDATA_DIR) + "/" + name; }
    // The caller names the format, so the stream readers are tested without the choice by size.
    static StreamRead Read(const char* name, bool binary) {
        StreamRead r;
        ResetBoundsForReading(r.mesh);
        // Binary mode also for text files: on Windows, text mode would turn CRLF into a plain
        // newline before the reader sees it.
        std::ifstream in(Path(name), std::ios::binary);
        r.ok = binary ? ReadStlBinary(in, r.mesh, r.error) : ReadStlAscii(in, r.mesh, r.error);
        return r;
    }
};

// True when every edge is used by exactly two triangles, once in each direction.
bool IsClosedAndConsistent(const Indices& indices) {
    // Counts every edge by direction, so (0,1) and (1,0) are separate entries.
    std::map<std::pair<uint32_t, uint32_t>, int> directed;
    // Written as t + 2 < size because size - 2 would wrap around for an empty list.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        for (int j = 0; j < 3; ++j)
            ++directed[{indices[t + j], indices[t + (j + 1) % 3]}];
    }
    // For the indices 0 1 2 1 3 2 the shared edge is fine, used as (1,2) and as (2,1), but (0,1)
    // has no counterpart, so the result is false. An edge used twice in one direction fails as
    // well. An empty list has no edge to fail and gives true.
    for (const auto& [edge, uses] : directed) {
        // Uses find because operator[] would insert missing edges into the map while the loop
        // walks through it.
        const auto back = directed.find({edge.second, edge.first});
        if (uses != 1 || back == directed.end() || back->second != 1) return false;
    }
    return true;
}

TEST_F(StlTestData, ClosedMeshesShareEveryWeldedEdge) {
    // Vertex counts are the numbers of distinct corner coordinates in each file.
    const struct {
        const char* name;
        bool binary;
        size_t triangles, vertices;
        bool closed;
    } cases[] = {
        {"torus.STL", true, 8700, 4350, true},             // binary despite its "solid torus" header
        {"1002_tray_bottom.STL", false, 4520, 2216, true}, // ASCII with CRLF
        {"20mm-xyz-cube.stl", true, 260, 132, true},       // colour header and attribute bytes
        {"multibody.stl", false, 32, 20, false},           // two solid blocks; body A is wound inside out
        {"soup.stl", true, 100, 300, false},               // nothing shared
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StreamRead r = Read(c.name, c.binary);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.mesh.indices.size(), 3 * c.triangles);
        EXPECT_EQ(r.mesh.positions.size(), 3 * c.vertices);
        EXPECT_EQ(IsClosedAndConsistent(r.mesh.indices), c.closed);
    }
}

// Goes through ReadStlModel and not a stream reader, so the choice of format is part of what is
// tested.
TEST_F(StlTestData, PlateWithSolidHeaderImportsAsBinary) {
    const ImportResult result = ReadStlModel(Path("plate_holes.STL"));
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.meshes.size(), 1u);
    EXPECT_EQ(result.meshes[0].indices.size(), 3u * 1252);
    EXPECT_NEAR(result.meshes[0].boundsMax[0] - result.meshes[0].boundsMin[0], 203.2f, 0.5f);
    EXPECT_TRUE(result.isSolid);
}

} // namespace
} // namespace tavrel
