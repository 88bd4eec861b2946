// kivoReadingConversion under -a: the local origin a drawing read through it
// finds from the entities converted and those kept, and whether what was
// drawn around the origin it was given stands.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "app/kivoCommandLine.h"
#include "app/kivoReadingConversion.h"
#include "base/kivoDiagnostics.h"
#include "base/kivoVec3d.h"
#include "convert/walk/kivoLocalOrigin.h"
#include "convert/walk/kivoVrmlConverter.h"
#include "io/kivoReader.h"
#include "model/kivoDrawing.h"
#include "kivoTestSupport.h"

namespace {

struct Outcome {
    bool holds = false;
    kivoVec3d origin; // what holdsFor gives
    kivoVec3d whole;  // kivoLocalOrigin::of the drawing read whole
};

// Reads the fixture name as kivo2vrml -a does while converting around
// origin, the messages dropped.
Outcome readAround(const char* name, const kivoVec3d& origin)
{
    std::string path = kivotest::dataPath(name);
    kivoCommandLine settings;
    settings.drawShown = true;
    settings.inputPath = path.c_str();
    struct stat input;
    EXPECT_EQ(stat(path.c_str(), &input), 0) << name;
    kivoDrawing drawing(false);
    drawing.skipsStrayGroups = drawing.acceptsMissingEof = true;
    kivoVrmlConverter converter;
    kivoReadingConversion reading(settings, drawing, converter, static_cast<long long>(input.st_size), origin);
    kivoReader reader;
    EXPECT_TRUE(reader.openFile(path.c_str())) << name;
    drawing.entitySink = &reading;
    kivoDiagnostics::holdMessages(kivoReadingConversion::READ_MESSAGES);
    EXPECT_TRUE(drawing.read(reader)) << name;
    drawing.entitySink = nullptr;
    kivoDiagnostics::dropHeld();
    Outcome outcome;
    outcome.holds = reading.holdsFor(reader, outcome.origin);
    kivoDrawing whole(false);
    kivoReader again;
    EXPECT_TRUE(again.openFile(path.c_str()) && whole.read(again)) << name;
    outcome.whole = kivoLocalOrigin::of(whole);
    return outcome;
}

} // namespace

TEST(kivoReadingConversion, FindsTheOriginOfTheEntitiesConvertedAndKept)
{
    const char* drawings[] = {
        // every entity converted while reading
        "survey_r12.dxf",
        "survey_r2000_binary.dxf",
        // the HATCH converted gives no point; the MLINE and LINE after it are kept
        "reading_survey_kept.dxf",
    };
    for (const char* name : drawings) {
        Outcome first = readAround(name, kivoVec3d());
        EXPECT_FALSE(first.holds) << name;
        EXPECT_FALSE(first.whole == kivoVec3d()) << name;
        EXPECT_TRUE(first.origin == first.whole) << name;
        // read again around the origin found, the drawing holds
        Outcome second = readAround(name, first.origin);
        EXPECT_TRUE(second.holds) << name;
        EXPECT_TRUE(second.origin == first.whole) << name;
        // around another origin it does not
        Outcome other = readAround(name, kivoVec3d(first.origin.x + 1, first.origin.y, first.origin.z));
        EXPECT_FALSE(other.holds) << name;
        EXPECT_TRUE(other.origin == first.whole) << name;
    }
    // near 0 the drawing holds around 0
    Outcome near = readAround("reading_mline_kept.dxf", kivoVec3d());
    EXPECT_TRUE(near.holds);
    EXPECT_TRUE(near.origin == kivoVec3d());
}
