// A real VRML client reads what kivo2vrml writes: every fixture drawing that
// converts is converted in both VRML versions and with the other options, and
// tovrmlx3d (view3dscene) must read each scene, and every expected scene of
// the end-to-end tests, without printing an error or a warning.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kivoTestSupport.h"

namespace {

// Full path of tovrmlx3d on PATH, or empty.
std::string findClient()
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/tovrmlx3d";
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

struct ClientResult {
    int status = -1;
    std::string err;
};

// Lets the client read the scene file (its rewritten scene is dropped).
ClientResult readWithClient(const std::string& client, const std::string& scene)
{
    std::string errPath = kivotest::scratchPath("client.err");
    std::string command = "'" + client + "' '" + scene + "' >/dev/null 2>'" + errPath + "'";
    ClientResult result;
    int status = std::system(command.c_str());
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = kivotest::readFile(errPath);
    std::remove(errPath.c_str());
    return result;
}

std::vector<std::string> filesEndingWith(const std::string& folder, const std::string& suffix)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(entry.path().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> drawings()
{
    std::vector<std::string> paths = filesEndingWith(KIVO_TEST_DATA, ".dxf");
    paths.push_back(std::string(KIVO_TEST_DATA) + "/../../examples/house.dxf");
    return paths;
}

// "tests/data/curves_arc_720.dxf" -> "curves_arc_720_dxf", a test name part
std::string nameOf(const testing::TestParamInfo<std::string>& info)
{
    std::string name = std::filesystem::path(info.param).filename().string();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

class VrmlClientDrawing : public testing::TestWithParam<std::string> {
};

class VrmlClientScene : public testing::TestWithParam<std::string> {
};

TEST_P(VrmlClientDrawing, ClientReadsEveryConversionWithoutComplaint)
{
    std::string client = findClient();
    if (client.empty())
        GTEST_SKIP() << "tovrmlx3d is not installed";

    // both versions, flattened, by layer, with fill mode, fixed counts and -a
    const std::vector<std::vector<std::string>> optionSets = {
        {},
        {"-vrml2"},
        {"-2d", "-l"},
        {"-vrml2", "-2d", "-l"},
        {"-f", "-s", "5"},
        {"-vrml2", "-f", "-e", "0.01"},
        {"-a"},
        {"-vrml2", "-a", "-s", "7"},
    };
    std::string scene = kivotest::scratchPath("client.wrl");
    int converted = 0;
    for (const auto& options : optionSets) {
        std::vector<std::string> args = {GetParam(), "-o", scene};
        args.insert(args.end(), options.begin(), options.end());
        kivotest::RunResult run = kivotest::runKivo2vrml(args);
        if (run.status != 0) {
            // a drawing that does not convert writes no scene to read
            std::remove(scene.c_str());
            continue;
        }
        ++converted;
        std::string joined;
        for (const std::string& option : options)
            joined += " " + option;
        SCOPED_TRACE("kivo2vrml" + joined);
        ClientResult read = readWithClient(client, scene);
        EXPECT_EQ(read.status, 0);
        EXPECT_EQ(read.err, "");
        std::remove(scene.c_str());
    }
    if (GetParam().find("examples/house.dxf") != std::string::npos) {
        EXPECT_EQ(converted, static_cast<int>(optionSets.size()));
    }
}

// The X3D of the drawing, classic, flattened by layer and with -a: read
// without a warning too.
TEST_P(VrmlClientDrawing, ClientReadsEveryX3dWithoutComplaint)
{
    std::string client = findClient();
    if (client.empty())
        GTEST_SKIP() << "tovrmlx3d is not installed";
    const std::vector<std::vector<std::string>> optionSets = {{}, {"-2d", "-l"}, {"-a"}};
    std::string scene = kivotest::scratchPath("client.x3d");
    for (const auto& options : optionSets) {
        std::vector<std::string> args = {GetParam(), "-o", scene};
        args.insert(args.end(), options.begin(), options.end());
        if (kivotest::runKivo2vrml(args).status != 0) {
            std::remove(scene.c_str());
            continue;
        }
        SCOPED_TRACE(options.empty() ? "classic" : options.back());
        ClientResult read = readWithClient(client, scene);
        EXPECT_EQ(read.status, 0);
        EXPECT_EQ(read.err, "");
        std::remove(scene.c_str());
    }
}

TEST_P(VrmlClientScene, ClientReadsExpectedSceneWithoutComplaint)
{
    std::string client = findClient();
    if (client.empty())
        GTEST_SKIP() << "tovrmlx3d is not installed";
    ClientResult read = readWithClient(client, GetParam());
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.err, "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, VrmlClientDrawing, testing::ValuesIn(drawings()), nameOf);
INSTANTIATE_TEST_SUITE_P(Fixtures, VrmlClientScene,
                         testing::ValuesIn(filesEndingWith(KIVO_TEST_DATA, ".wrl")), nameOf);
INSTANTIATE_TEST_SUITE_P(X3dFixtures, VrmlClientScene,
                         testing::ValuesIn(filesEndingWith(KIVO_TEST_DATA, ".x3d")), nameOf);

TEST(VrmlClient, ClientComplainsAboutABrokenScene)
{
    // the check above is only worth something if the client does speak up
    std::string client = findClient();
    if (client.empty())
        GTEST_SKIP() << "tovrmlx3d is not installed";
    std::string scene = kivotest::scratchPath("broken.wrl");
    kivotest::writeFile(scene, "#VRML V2.0 utf8\n\nShape { geometry IndexedLineSet { coord Coordinate {"
                               " point [ 0 0 nan ] } } }\n");
    ClientResult read = readWithClient(client, scene);
    std::remove(scene.c_str());
    EXPECT_NE(read.err, "");
}

} // namespace
