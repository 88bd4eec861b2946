// The VRML writer on scenes built here: the file's order (header, camera,
// groups by colour, texts), what it releases, the groups of a scene shown as
// CAD programs show it, the camera of a framed scene, and failed writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "convert/kivoStreamText.h"
#include "convert/scene/kivoColorBucket.h"
#include "convert/scene/kivoScene.h"
#include "convert/scene/kivoSceneCamera.h"
#include "convert/text/kivoTextPlacement.h"
#include "convert/vrml/kivoVrmlText.h"
#include "convert/vrml/kivoVrmlWriter.h"

namespace {

// The corners of a unit square in counter-clockwise order, so that A, B, C, D makes a proper quad
// and consecutive corners make connected segments.
const kivoVec3 A(0, 0, 0), B(1, 0, 0), C(1, 1, 0), D(0, 1, 0);

// The file the writer makes of scene.
std::string fileText(kivoScene& scene, bool vrml1, bool flatten2d = false)
{
    // The scene comes in by non-const reference because writing empties it: a caller that wants a
    // second file with the same contents must fill the scene again.
    FILE* stream = std::tmpfile();
    EXPECT_NE(stream, nullptr);
    EXPECT_TRUE(kivoVrmlWriter(stream, vrml1, flatten2d).write(scene));
    std::string text = streamText(stream);
    std::fclose(stream);
    return text;
}

// One group as the writer formats it in scene.
std::string groupText(kivoColorBucket& group, const kivoScene& scene, bool vrml1)
{
    FILE* stream = std::tmpfile();
    EXPECT_NE(stream, nullptr);
    {
        // The text object buffers what writeGroup formats, so it is flushed before the stream is
        // read back. The scene only supplies the display settings; the group need not belong to
        // it.
        kivoVrmlText text(stream);
        kivoVrmlWriter(stream, vrml1, false).writeGroup(text, group, scene);
        EXPECT_TRUE(text.flush());
    }
    std::string text = streamText(stream);
    std::fclose(stream);
    return text;
}

// A scene shown as CAD programs show it.
void showAll(kivoScene& scene)
{
    // Three independent switches, all off in a classic scene: the first lets points be written,
    // the second gives lines an emissive colour in VRML 1.0 too, the third adds the camera.
    scene.pointsShown = scene.linesUnlit = scene.framed = true;
}

// A one-line text of colour 2 at the origin.
void addText(kivoScene& scene)
{
    // Default groups are enough for a text that can be placed. ASSERT_TRUE needs a function
    // returning void, and on failure it leaves only this helper, not the calling test.
    kivoTextGroups t;
    kivoTextPlacement p;
    ASSERT_TRUE(p.placeText(kivoMatrix4(), t, 1));
    scene.texts.add(p, 2, "T", 1);
}

} // namespace

TEST(kivoVrmlWriter, WritesTheHeaderThenTheGroupsByColourAndReleasesThem)
{
    kivoScene scene;
    // The groups are made in the order 5, 1, 3, so the order found in the file can only come from
    // the colour numbers, not from the order of creation.
    scene.groupOf(5)->addLine(A, D, nullptr);
    scene.groupOf(1)->addLine(A, B, nullptr);
    scene.groupOf(3); // holds nothing: writes nothing
    std::string text = fileText(scene, false);
    EXPECT_EQ(text.substr(0, 17), "#VRML V2.0 utf8\n\n");
    // Colour 1 is written as red and colour 5 as blue, so the positions of the two materials stand
    // for the positions of the two groups.
    size_t red = text.find("emissiveColor 1 0 0\n"), blue = text.find("emissiveColor 0 0 1\n");
    ASSERT_NE(red, std::string::npos);
    ASSERT_NE(blue, std::string::npos);
    EXPECT_LT(red, blue);
    EXPECT_EQ(text.find("0 1 1"), std::string::npos);
    for (int n = 1; n <= kivoScene::COLORS; ++n)
        EXPECT_EQ(scene.group(n), nullptr) << n;
    // nothing is left for a second file
    EXPECT_EQ(fileText(scene, true), "#VRML V1.0 ascii\n\n");
}

TEST(kivoVrmlWriter, WritesTheTextsAfterTheGroupsAndForgetsThem)
{
    for (bool vrml1 : {true, false}) {
        kivoScene scene;
        scene.groupOf(9)->addLine(A, B, nullptr);
        addText(scene);
        std::string text = fileText(scene, vrml1);
        // The opening lines of a group differ by version: nested Separators in VRML 1.0, a Group
        // with Shape children in VRML 2.0. A text is recognised by its DEF name in both.
        size_t group = text.find(vrml1 ? "Separator {\n  Separator {\n" : "Group {\n  children [\n    Shape {\n");
        size_t texts = text.find("DEF kivoText ");
        ASSERT_NE(group, std::string::npos) << text;
        ASSERT_NE(texts, std::string::npos) << text;
        EXPECT_LT(group, texts);
        EXPECT_EQ(scene.texts.count(), 0);
    }
}

TEST(kivoVrmlWriter, WritesAGroupOfAShownSceneWithItsPointsAndUnlitLines)
{
    kivoScene scene;
    showAll(scene);
    kivoColorBucket group(1);
    group.addLine(A, B, nullptr);
    group.addPoint(C, nullptr);
    group.addPoint(D, nullptr);
    group.addPoint(C, nullptr); // each point once
    // The whole output is compared, uneven indentation included. In VRML 1.0 a PointSet draws the
    // coordinates set before it, so lines and points each get a Separator of their own, which
    // keeps one part's Coordinate3 and Material from reaching the other. The third point repeats
    // the first and is not written again.
    EXPECT_EQ(groupText(group, scene, true),
              "Separator {\n"
              "  Separator {\n"
              "    Material {\n"
              "      diffuseColor 1 0 0\n"
              "      emissiveColor 1 0 0\n"
              "    }\n"
              "    Coordinate3 {\n"
              "      point [\n"
              "            0 0 0,\n"
              "            1 0 0\n"
              "          ]\n"
              "        }\n"
              "    IndexedLineSet {\n"
              "      coordIndex [\n"
              "          0,1,-1\n"
              "        ]\n"
              "      }\n"
              "    }\n"
              "  Separator {\n"
              "    Material {\n"
              "      diffuseColor 1 0 0\n"
              "      emissiveColor 1 0 0\n"
              "    }\n"
              "    Coordinate3 {\n"
              "      point [\n"
              "            1 1 0,\n"
              "            0 1 0\n"
              "          ]\n"
              "        }\n"
              "    PointSet {\n"
              "    }\n"
              "  }\n"
              "}\n");
    // The same group is written a second time, so this also relies on the first write having left
    // it intact. Here the coordinates are a field of each geometry, and the colour is emissive
    // only.
    EXPECT_EQ(groupText(group, scene, false),
              "Group {\n"
              "  children [\n"
              "    Shape {\n"
              "      appearance Appearance {\n"
              "        material Material {\n"
              "          emissiveColor 1 0 0\n"
              "        }\n"
              "      }\n"
              "      geometry IndexedLineSet {\n"
              "        coord Coordinate {\n"
              "          point [\n"
              "            0 0 0,\n"
              "            1 0 0\n"
              "          ]\n"
              "        }\n"
              "        coordIndex [\n"
              "          0,1,-1\n"
              "        ]\n"
              "      }\n"
              "    }\n"
              "    Shape {\n"
              "      appearance Appearance {\n"
              "        material Material {\n"
              "          emissiveColor 1 0 0\n"
              "        }\n"
              "      }\n"
              "      geometry PointSet {\n"
              "        coord Coordinate {\n"
              "          point [\n"
              "            1 1 0,\n"
              "            0 1 0\n"
              "          ]\n"
              "        }\n"
              "      }\n"
              "    }\n"
              "  ]\n"
              "}\n");
}

TEST(kivoVrmlWriter, WritesAGroupAloneAndLeavesItAsItWas)
{
    // a group is formatted on its own, from its own contents: writing it
    // again, or after more geometry joined its last strip, gives what one
    // write of the whole gives
    kivoScene scene;
    kivoColorBucket group(4), whole(4);
    for (kivoColorBucket* g : {&group, &whole})
        g->addLine(A, B, nullptr);
    // Only group is written at this stage, whole is not. Any trace that writing leaves in a bucket
    // would therefore show when the two are compared further down.
    std::string first = groupText(group, scene, true);
    EXPECT_EQ(groupText(group, scene, true), first);
    EXPECT_NE(first.find("          0,1,-1\n"), std::string::npos) << first;
    // The new segment starts at B, where the strip ends, so it extends that strip: 0,1,-1 becomes
    // 0,1,2,-1 with B stored once, instead of a second strip being opened.
    for (kivoColorBucket* g : {&group, &whole})
        g->addLine(B, C, nullptr);
    EXPECT_EQ(groupText(group, scene, false), groupText(whole, scene, false));
    EXPECT_NE(groupText(whole, scene, true).find("          0,1,2,-1\n"), std::string::npos);
}

TEST(kivoVrmlWriter, TheFileIsItsGroupsFormattedEachOnItsOwn)
{
    // what lets groups be formatted apart (in any order, into texts of
    // their own): the file is the header, then each group's text in colour
    // order, then the texts, with nothing shared between them
    for (bool vrml1 : {true, false}) {
        // Two scenes with equal contents are needed because writing the file releases the groups
        // of whole, while the groups of apart are formatted one at a time. Framing stays off, so
        // no camera comes between the header and the first group.
        kivoScene whole, apart;
        for (kivoScene* scene : {&whole, &apart}) {
            scene->pointsShown = scene->linesUnlit = true;
            scene->groupOf(40)->addQuad(A, B, C, D, nullptr);
            scene->groupOf(2)->addLine(A, C, nullptr);
            scene->groupOf(2)->addPoint(B, nullptr);
            scene->groupOf(200)->addTriangle(D, C, B, nullptr);
            addText(*scene);
        }
        std::string groups[3];
        const int colors[3] = {2, 40, 200};
        // Formatting runs from the last colour to the first, the reverse of the file's order, so a
        // group that depended on an earlier one having been written would give different text.
        for (int i = 2; i >= 0; --i)
            groups[i] = groupText(*apart.group(colors[i]), apart, vrml1);
        std::string file = fileText(whole, vrml1);
        std::string header = vrml1 ? "#VRML V1.0 ascii\n\n" : "#VRML V2.0 utf8\n\n";
        std::string assembled = header + groups[0] + groups[1] + groups[2];
        EXPECT_EQ(file.substr(0, assembled.size()), assembled);
        // The text has to begin exactly where the assembled groups end; 13 is the length of the
        // name searched for, with its trailing space.
        EXPECT_EQ(file.compare(assembled.size(), 13, "DEF kivoText "), 0) << file;
    }
}

TEST(kivoVrmlWriter, FramesAShownSceneWithACameraBeforeTheGroups)
{
    kivoScene scene;
    showAll(scene);
    scene.groupOf(7)->addLine(kivoVec3(0, 0, 5), kivoVec3(10, 20, 5), nullptr);
    std::string text = fileText(scene, true);
    // The box is flat, 10 by 20 at z = 5, so the camera looks straight down on its centre (5, 10,
    // 5). The distance 26.556355 equals 1.1 * 10 / tan(0.785398 / 2), half the height plus a
    // tenth, and the position's z is 5 more.
    EXPECT_EQ(text.substr(0, text.find("Separator {\n")),
              "#VRML V1.0 ascii\n\n"
              "PerspectiveCamera {\n"
              "  position 5 10 31.556355\n"
              "  orientation 0 0 1 0\n"
              "  focalDistance 26.556355\n"
              "  heightAngle 0.785398\n"
              "}\n");

    // a cube, from above the south-east: looking down (-1, 1, -1), z up
    scene.groupOf(7)->addLine(kivoVec3(0, 0, 0), kivoVec3(10, 10, 10), nullptr);
    text = fileText(scene, false);
    // The first write released the flat line, so the box is the cube alone, centred on (5, 5, 5).
    // The eye is 14.372195 away along each axis, 24.89337 in all, which equals 1.1 times the half
    // diagonal 8.660254 divided by sin(0.785398 / 2).
    EXPECT_EQ(text.substr(0, text.find("Group {\n")),
              "#VRML V2.0 utf8\n\n"
              "Viewpoint {\n"
              "  position 19.372195 -9.3721954 19.372195\n"
              "  orientation 0.74290606 0.30772176 0.5944728 1.217116\n"
              "  fieldOfView 0.785398\n"
              "  description \"Drawing\"\n"
              "}\n");
}

TEST(kivoVrmlWriter, FramesTheTextsTooAndNothingInAnEmptyScene)
{
    kivoScene scene;
    showAll(scene);
    // With no geometry there is no box to frame, so the camera is left out although framing is on,
    // and the file is the bare header.
    EXPECT_EQ(fileText(scene, false), "#VRML V2.0 utf8\n\n");
    addText(scene); // its box: 0.75 wide, 1 high from the origin
    std::string text = fileText(scene, false);
    // The eye is above the centre of the box (0.375, 0.5), at 1.1 * 0.5 / tan(0.785398 / 2) =
    // 1.3278178. No group precedes the text, so the Viewpoint runs right up to it.
    EXPECT_EQ(text.substr(0, text.find("DEF kivoText")),
              "#VRML V2.0 utf8\n\n"
              "Viewpoint {\n"
              "  position 0.375 0.5 1.3278178\n"
              "  orientation 0 0 1 0\n"
              "  fieldOfView 0.785398\n"
              "  description \"Drawing\"\n"
              "}\n");
}

TEST(kivoVrmlWriter, FlattenedFramingLooksDownAtTheFlattenedBox)
{
    // a box 10 high in z is flat once z is written as 0
    kivoScene scene;
    showAll(scene);
    scene.groupOf(7)->addLine(kivoVec3(0, 0, 0), kivoVec3(10, 20, 10), nullptr);
    std::string text = fileText(scene, true, true);
    // Unflattened, a box with this depth would be seen at a slant. Here the view is straight down
    // and the drawing lies at z = 0, so the eye's z is the bare distance 26.556355, for the same
    // 10 by 20 outline.
    EXPECT_NE(text.find("PerspectiveCamera {\n  position 5 10 26.556355\n  orientation 0 0 1 0\n"),
              std::string::npos)
        << text;
}

TEST(kivoVrmlWriter, PlacesAFarSceneWithEveryDigitOfItsOrigin)
{
    // a line 10 by 20 around a local origin in UTM coordinates
    kivoScene scene;
    showAll(scene);
    // Nine significant digits: the eight of %.8g would give 512345.68 and shift the drawing by 2
    // mm if the unit is a metre. The vertices stay small numbers relative to this origin.
    scene.origin[0] = 512345.678;
    scene.origin[1] = 5612345;
    scene.origin[2] = -0.125;
    // each write releases the groups
    auto draw = [&scene]() { scene.groupOf(7)->addLine(kivoVec3(0, 0, 5), kivoVec3(10, 20, 5), nullptr); };
    draw();
    std::string text = fileText(scene, true);
    // The Translation sits inside a Separator that encloses the rest of the file, so camera and
    // geometry move together and the camera keeps its local coordinates.
    EXPECT_EQ(text.substr(0, text.find("PerspectiveCamera {\n")),
              "#VRML V1.0 ascii\n\n"
              "Separator {\n"
              "  Translation {\n"
              "    translation 512345.678 5612345 -0.125\n"
              "  }\n");
    // the camera, the groups and the texts inside, the placement closed last
    EXPECT_LT(text.find("PerspectiveCamera"), text.find("Separator {\n  Separator {\n"));
    // The first brace closes the last group, the second the Separator of the placement.
    EXPECT_EQ(text.substr(text.size() - 4), "}\n}\n");

    draw();
    text = fileText(scene, false);
    // NavigationInfo follows the size of the drawing, whose diagonal is 22.36068. The visibility
    // limit is ten times that, and the avatar size is the VRML default 0.25, 1.6, 0.75 times a
    // thousandth of it: 0.25 * 0.02236068 = 0.0055901699.
    EXPECT_EQ(text.substr(0, text.find("Viewpoint {\n")),
              "#VRML V2.0 utf8\n\n"
              "NavigationInfo {\n"
              "  visibilityLimit 223.6068\n"
              "  avatarSize [ 0.0055901699, 0.035777088, 0.01677051 ]\n"
              "}\n"
              "Transform {\n"
              "  translation 512345.678 5612345 -0.125\n"
              "  children [\n");
    // The end closes the last group, then the children list, then the Transform.
    EXPECT_EQ(text.substr(text.size() - 8), "}\n  ]\n}\n");

    // flattened, the origin's z is 0 as every other z
    draw();
    text = fileText(scene, false, true);
    EXPECT_NE(text.find("  translation 512345.678 5612345 0\n"), std::string::npos) << text;
}

TEST(kivoVrmlWriter, AClassicPlacedSceneHasNoNavigationInfo)
{
    // the placement alone: without a camera there is nothing to navigate
    kivoScene scene;
    // One non-zero component is enough to bring in the placement; the other two are written as 0.
    scene.origin[1] = 1e6;
    scene.groupOf(2)->addLine(A, B, nullptr);
    std::string text = fileText(scene, false);
    EXPECT_EQ(text.find("NavigationInfo"), std::string::npos) << text;
    EXPECT_EQ(text.substr(0, text.find("Group {\n")),
              "#VRML V2.0 utf8\n\nTransform {\n  translation 0 1000000 0\n  children [\n");
}

TEST(kivoVrmlWriter, ClassicScenesShowNoPointsAndNoCamera)
{
    kivoScene scene;
    scene.groupOf(2)->addPoint(A, nullptr);
    // The line gives the group something to write, so that the missing PointSet shows the point
    // was left out and not the whole group.
    scene.groupOf(2)->addLine(A, B, nullptr);
    std::string text = fileText(scene, true);
    EXPECT_EQ(text.find("Camera"), std::string::npos) << text;
    EXPECT_EQ(text.find("PointSet"), std::string::npos) << text;
    EXPECT_EQ(text.find("emissiveColor"), std::string::npos) << text;
}

TEST(kivoVrmlWriter, ReportsAFailedWriteAndStillReleasesTheScene)
{
    FILE* full = std::fopen("/dev/full", "wb");
    if (!full)
        GTEST_SKIP() << "no /dev/full";
    std::setvbuf(full, nullptr, _IONBF, 0);
    kivoScene scene;
    // Everything is switched on and the scene holds a line, a quad and a text, so the failure
    // meets a camera, groups and texts in one write.
    showAll(scene);
    scene.groupOf(1)->addLine(A, B, nullptr);
    scene.groupOf(2)->addQuad(A, B, C, D, nullptr);
    addText(scene);
    EXPECT_FALSE(kivoVrmlWriter(full, false, false).write(scene));
    // Release must not depend on success: a caller that gives up after the false result would
    // otherwise be left with a scene still holding its geometry.
    for (int n = 1; n <= kivoScene::COLORS; ++n)
        EXPECT_EQ(scene.group(n), nullptr) << n;
    EXPECT_EQ(scene.texts.count(), 0);
    std::fclose(full);
}
