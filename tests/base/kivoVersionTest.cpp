// The spelling a program uses: kivo's public headers under <kivo/...> from
// the build tree (the same copies are installed), and the version macros of
// <kivo/kivoVersion.h>, which follow the CMake project version.
#include <gtest/gtest.h>

#include <string>

#include <kivo/io/kivoReader.h>
#include <kivo/kivoVersion.h>
#include <kivo/model/kivoDrawing.h>

namespace {

TEST(PublicHeaders, VersionMacrosFollowTheProjectVersion)
{
    EXPECT_STREQ(KIVO_VERSION_STRING, KIVO_PROJECT_VERSION);
    EXPECT_EQ(std::to_string(KIVO_VERSION_MAJOR) + "." + std::to_string(KIVO_VERSION_MINOR) + "." +
                  std::to_string(KIVO_VERSION_PATCH),
              KIVO_VERSION_STRING);
    EXPECT_EQ(KIVO_VERSION, KIVO_VERSION_MAJOR * 10000 + KIVO_VERSION_MINOR * 100 + KIVO_VERSION_PATCH);
}

TEST(PublicHeaders, ReadADrawingThroughThePublicSpelling)
{
    kivoReader reader;
    ASSERT_TRUE(reader.openFile(KIVO_TEST_DATA "/e2e_empty.dxf"));
    kivoDrawing drawing(false);
    EXPECT_TRUE(drawing.read(reader));
}

} // namespace
