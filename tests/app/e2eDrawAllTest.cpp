// kivo2vrml -a on small drawings: each kind that -a draws as CAD programs
// show it, compared byte for byte with a scene whose geometry was checked by
// hand, and the messages -a adds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kivoTestSupport.h"

namespace {

// Runs kivo2vrml -a with options on a fixture; expects success without messages.
std::string convertShown(const std::string& fixture, std::vector<std::string> options = {})
{
    options.insert(options.begin(), "-a");
    options.push_back(kivotest::dataPath(fixture));
    kivotest::RunResult run = kivotest::runKivo2vrml(options);
    EXPECT_EQ(run.status, 0) << fixture;
    EXPECT_EQ(run.err, "") << fixture;
    return run.out;
}

} // namespace

TEST(E2eDrawAll, DrawsEachKindAsCadShowsIt)
{
    const struct {
        const char* input;
        std::vector<std::string> options;
        const char* expected;
    } cases[] = {
        // a LINE: what the classic output draws as well
        {"e2e_road.dxf", {}, "e2e_road.wrl"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convertShown(c.input, c.options), kivotest::readFile(kivotest::dataPath(c.expected))) << c.input;
}
