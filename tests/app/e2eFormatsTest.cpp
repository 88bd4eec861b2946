// End to end: the output formats. -t and the output file's extension choose
// the format, a bad -t is refused with the usage message, several drawings
// get the format's extension, a small drawing's .gltf and .x3d are exactly
// their expected files, and the X3D of every fixture has the shapes,
// coordinates and indices of its VRML 2.0, classic and with -a.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "kivoTestSupport.h"

using kivotest::dataPath;
using kivotest::readFile;
using kivotest::RunResult;
using kivotest::runKivo2vrml;

namespace {

// The format a file's first bytes show.
std::string formatOf(const std::string& bytes)
{
    if (bytes.compare(0, 4, "glTF") == 0)
        return "glb";
    if (bytes.compare(0, 9, "{\"asset\":") == 0)
        return "gltf";
    if (bytes.compare(0, 5, "<?xml") == 0)
        return "x3d";
    if (bytes.compare(0, 10, "#VRML V1.0") == 0)
        return "vrml1";
    if (bytes.compare(0, 10, "#VRML V2.0") == 0)
        return "vrml2";
    return "unknown";
}

TEST(Formats, OptionAndExtensionChooseTheFormat)
{
    struct Case {
        std::vector<std::string> args;
        const char* output; // the -o file's name, or null for standard output
        const char* format;
    } cases[] = {
        {{}, nullptr, "vrml1"},
        {{"-vrml2"}, nullptr, "vrml2"},
        {{"-t", "glb"}, nullptr, "glb"},
        {{"-t", "gltf"}, nullptr, "gltf"},
        {{"-t", "x3d"}, nullptr, "x3d"},
        {{"-t", "vrml2"}, nullptr, "vrml2"},
        {{"-vrml2", "-t", "vrml1"}, nullptr, "vrml1"},
        {{"-t", "vrml1", "-v"}, nullptr, "vrml2"},
        {{}, "scene.glb", "glb"},
        {{}, "scene.GLTF", "gltf"},
        {{}, "scene.x3d", "x3d"},
        {{"-v"}, "scene.wrl", "vrml2"},
        {{}, "scene.glb.wrl", "vrml1"},
        {{}, "glb", "vrml1"},
        {{"-t", "x3d"}, "scene.glb", "x3d"},
        {{"-t", "vrml2"}, "scene.gltf", "vrml2"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(dataPath("e2e_road.dxf"));
        std::string out = c.output ? kivotest::scratchPath(c.output) : "";
        if (c.output) {
            args.push_back("-o");
            args.push_back(out);
        }
        RunResult run = runKivo2vrml(args);
        EXPECT_EQ(run.status, 0) << c.format;
        EXPECT_EQ(run.err, "") << c.format;
        EXPECT_EQ(formatOf(c.output ? readFile(out) : run.out), c.format) << (c.output ? c.output : "stdout");
        if (c.output)
            std::remove(out.c_str());
    }
}

TEST(Formats, RefusesAFormatItDoesNotWrite)
{
    RunResult run = runKivo2vrml({"-t", "obj", dataPath("e2e_road.dxf")});
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.substr(0, run.err.find("Usage: ")), "Invalid value for -t: obj\n");
    run = runKivo2vrml({dataPath("e2e_road.dxf"), "-t"});
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.err.substr(0, run.err.find("Usage: ")), "Option -t needs a value\n");
}

TEST(Formats, SeveralDrawingsGetTheExtensionOfTheFormat)
{
    std::string folder = kivotest::scratchPath("formats_batch");
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    RunResult run = runKivo2vrml({"-t", "glb", dataPath("e2e_road.dxf"), dataPath("formats_small.dxf"), "-o", folder});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(formatOf(readFile(folder + "/e2e_road.glb")), "glb");
    EXPECT_EQ(formatOf(readFile(folder + "/formats_small.glb")), "glb");
    ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
}

// The expected files of a small drawing: faces, lines, colours; under -a
// its points and a text too, in glTF as strokes.
TEST(Formats, WritesTheExpectedFiles)
{
    struct Case {
        std::vector<std::string> args;
        const char* expected;
    } cases[] = {
        {{"-t", "gltf"}, "formats_small.gltf"},
        {{"-t", "gltf", "-a"}, "formats_small_a.gltf"},
        {{"-t", "x3d"}, "formats_small.x3d"},
        {{"-t", "x3d", "-a"}, "formats_small_a.x3d"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(dataPath("formats_small.dxf"));
        RunResult run = runKivo2vrml(args);
        EXPECT_EQ(run.status, 0) << c.expected;
        EXPECT_EQ(run.err, "") << c.expected;
        EXPECT_EQ(run.out, readFile(dataPath(c.expected))) << c.expected;
    }
}

// The shapes of a VRML 2.0 or X3D file in order: each its kind, its points
// and its indices, as the numbers' texts.
struct Shape {
    std::string kind;
    std::vector<std::string> points, indices;
    bool operator==(const Shape& o) const { return kind == o.kind && points == o.points && indices == o.indices; }
};

// The numbers of a list as their texts: the runs between blanks and commas.
std::vector<std::string> numbers(const std::string& text)
{
    static const char* const separators = " ,\t\r\n";
    std::vector<std::string> found;
    size_t at = 0;
    while ((at = text.find_first_not_of(separators, at)) != std::string::npos) {
        size_t end = std::min(text.find_first_of(separators, at), text.size());
        found.push_back(text.substr(at, end - at));
        at = end;
    }
    return found;
}

// The geometry nodes of a scene in file order: each its kind and the place
// right after its name, for the names written after prefix and followed by
// one of the characters of ends.
std::vector<std::pair<std::string, size_t>> geometryNodes(const std::string& text, const std::string& prefix,
                                                          const std::string& ends)
{
    std::vector<std::pair<std::string, size_t>> nodes;
    for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
        for (std::string kind : {"IndexedFaceSet", "IndexedLineSet", "PointSet"}) {
            size_t after = at + prefix.size() + kind.size();
            if (text.compare(at + prefix.size(), kind.size(), kind) == 0 && after < text.size() &&
                ends.find(text[after]) != std::string::npos)
                nodes.push_back({kind, after});
        }
    }
    return nodes;
}

std::vector<Shape> vrmlShapes(const std::string& vrml)
{
    std::vector<Shape> shapes;
    for (const auto& node : geometryNodes(vrml, "geometry ", " ")) {
        Shape s;
        s.kind = node.first;
        size_t points = vrml.find("point [", node.second) + 7;
        s.points = numbers(vrml.substr(points, vrml.find(']', points) - points));
        if (s.kind != "PointSet") {
            size_t indices = vrml.find("coordIndex [", points) + 12;
            s.indices = numbers(vrml.substr(indices, vrml.find(']', indices) - indices));
        }
        shapes.push_back(s);
    }
    return shapes;
}

std::vector<Shape> x3dShapes(const std::string& x3d)
{
    std::vector<Shape> shapes;
    for (const auto& node : geometryNodes(x3d, "<", " >")) {
        Shape s;
        s.kind = node.first;
        size_t at = node.second;
        size_t close = x3d.find('>', at);
        size_t indices = x3d.find("coordIndex='", at);
        if (indices < close) {
            indices += 12;
            s.indices = numbers(x3d.substr(indices, x3d.find('\'', indices) - indices));
        }
        size_t points = x3d.find("<Coordinate point='", at) + 19;
        s.points = numbers(x3d.substr(points, x3d.find('\'', points) - points));
        shapes.push_back(s);
    }
    return shapes;
}

TEST(Formats, X3dHoldsTheShapesOfVrml2)
{
    DIR* folder = opendir(KIVO_TEST_DATA);
    ASSERT_NE(folder, nullptr);
    std::vector<std::string> names;
    while (dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dxf") == 0)
            names.push_back(name);
    }
    closedir(folder);
    int compared = 0;
    for (const std::string& name : names) {
        for (const char* option : {"-l", "-a"}) {
            RunResult vrml = runKivo2vrml({"-vrml2", option, dataPath(name)});
            if (vrml.status != 0)
                continue;
            RunResult x3d = runKivo2vrml({"-t", "x3d", option, dataPath(name)});
            EXPECT_EQ(x3d.status, 0) << name;
            EXPECT_EQ(x3d.err, vrml.err) << name;
            std::vector<Shape> expected = vrmlShapes(vrml.out), found = x3dShapes(x3d.out);
            EXPECT_EQ(found.size(), expected.size()) << name << " " << option;
            EXPECT_TRUE(found == expected) << name << " " << option;
            EXPECT_EQ(x3d.out.find("<Text ") != std::string::npos, vrml.out.find("geometry Text") != std::string::npos)
                << name;
            ++compared;
        }
    }
    EXPECT_GT(compared, 100);
}

} // namespace
