// The whole pipeline on every prefix of a few drawings, ASCII and binary:
// read, convert, write the VRML. A file cut anywhere (inside a group code, a
// value, a binary double, the sentinel, a BLOCK, an INSERT's attributes)
// must end with success or failure; the sanitizer build sees every access.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "convert/walk/kivoVrmlConverter.h"
#include "io/kivoReader.h"
#include "kivoTestSupport.h"
#include "model/kivoDrawing.h"

namespace {

// Standard error goes to /dev/null while the sweep runs: thousands of
// prefixes print their read errors.
class QuietStderr {
public:
    QuietStderr() : saved(dup(fileno(stderr)))
    {
        std::fflush(stderr);
        FILE* null = std::fopen("/dev/null", "wb");
        dup2(fileno(null), fileno(stderr));
        std::fclose(null);
    }
    ~QuietStderr()
    {
        std::fflush(stderr);
        dup2(saved, fileno(stderr));
        close(saved);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved;
};

// Reads the bytes as kivo2vrml reads standard input and converts them;
// true when the drawing was read and converted.
bool convertBytes(const std::string& bytes, FILE* sink)
{
    FILE* stream = bytes.empty() ? std::tmpfile() : fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    if (!stream)
        return false;
    bool converted = false;
    {
        kivoReader reader;
        kivoDrawing drawing(false);
        if (reader.openStream(stream) && drawing.read(reader)) {
            kivoVrmlConverter converter;
            converter.readHeaderSettings(drawing);
            converted = converter.convert(drawing) && converter.writeVrml(sink, true, false);
        }
    }
    std::fclose(stream);
    return converted;
}

class PrefixSweep : public testing::TestWithParam<const char*> {};

TEST_P(PrefixSweep, EveryPrefixEndsWithSuccessOrFailure)
{
    std::string bytes = kivotest::readFile(kivotest::dataPath(GetParam()));
    ASSERT_GT(bytes.size(), 100u);
    FILE* sink = std::fopen("/dev/null", "wb");
    ASSERT_NE(sink, nullptr);
    int converted = 0;
    {
        QuietStderr quiet;
        for (size_t length = 0; length < bytes.size(); ++length)
            converted += convertBytes(bytes.substr(0, length), sink);
        // the whole file converts, so the sweep did reach the converter
        EXPECT_TRUE(convertBytes(bytes, sink));
    }
    std::fclose(sink);
    // most prefixes lack the end of some section or value
    EXPECT_LT(converted, static_cast<int>(bytes.size() / 2));
}

INSTANTIATE_TEST_SUITE_P(Drawings, PrefixSweep,
                         testing::Values("sweep_house.dxf", "sweep_house_bin16.dxf", "io_ezdxf_r12.dxf",
                                         "blocks_attributes.dxf"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
