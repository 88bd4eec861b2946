// X3D writer on scenes built in the test: a scene far from 0 is sized for
// the viewers and placed as its VRML 2.0 twin is, with the same
// NavigationInfo figures and every digit of the origin, and -2d puts the
// origin's z at 0 as every other z.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "convert/kivoStreamText.h"
#include "convert/scene/kivoColorBucket.h"
#include "convert/scene/kivoScene.h"
#include "convert/vrml/kivoVrmlWriter.h"
#include "convert/x3d/kivoX3dWriter.h"

namespace {

// The scene written by the X3D writer, or by the VRML 2.0 writer with vrml2.
std::string fileText(kivoScene& scene, bool flatten2d, bool vrml2 = false)
{
    FILE* stream = std::tmpfile();
    EXPECT_NE(stream, nullptr);
    if (vrml2)
        EXPECT_TRUE(kivoVrmlWriter(stream, false, flatten2d).write(scene));
    else
        EXPECT_TRUE(kivoX3dWriter(stream, flatten2d).write(scene));
    std::string text = streamText(stream);
    std::fclose(stream);
    return text;
}

// A line 10 by 20 around a local origin in UTM coordinates, framed or not.
void draw(kivoScene& scene, bool framed)
{
    scene.framed = framed;
    scene.origin[0] = 512345.678;
    scene.origin[1] = 5612345;
    scene.origin[2] = -0.125;
    scene.groupOf(7)->addLine(kivoVec3(0, 0, 5), kivoVec3(10, 20, 5), nullptr);
}

// The text between the first from and the next to after it.
std::string between(const std::string& text, const std::string& from, const std::string& to)
{
    size_t start = text.find(from);
    if (start == std::string::npos)
        return "";
    start += from.size();
    return text.substr(start, text.find(to, start) - start);
}

TEST(kivoX3dWriter, PlacesAFarSceneAsVrml2Does)
{
    kivoScene scene;
    draw(scene, true);
    std::string x3d = fileText(scene, false);
    EXPECT_EQ(between(x3d, "<Scene>\n", "<Viewpoint "),
              "<NavigationInfo visibilityLimit='223.6068' avatarSize='0.0055901699 0.035777088 0.01677051'/>\n"
              "<Transform translation='512345.678 5612345 -0.125'>\n");
    const std::string end = "</Group>\n</Transform>\n</Scene>\n</X3D>\n";
    EXPECT_EQ(x3d.substr(x3d.size() - end.size()), end);

    // the same figures as the VRML 2.0 file's NavigationInfo
    draw(scene, true);
    std::string vrml = fileText(scene, false, true);
    EXPECT_EQ(between(vrml, "visibilityLimit ", "\n"), between(x3d, "visibilityLimit='", "'"));
    std::string avatar = between(vrml, "avatarSize [ ", " ]");
    for (size_t comma; (comma = avatar.find(", ")) != std::string::npos;)
        avatar.replace(comma, 2, " ");
    EXPECT_EQ(avatar, between(x3d, "avatarSize='", "'"));
}

TEST(kivoX3dWriter, FlattensTheOriginAndSizesOnlyAFramedScene)
{
    struct Case {
        bool framed, flatten2d;
        const char* placement; // the Transform's opening
        bool navigation;       // a NavigationInfo before it
    } cases[] = {
        {true, true, "<Transform translation='512345.678 5612345 0'>\n", true},
        {false, false, "<Transform translation='512345.678 5612345 -0.125'>\n", false},
        {false, true, "<Transform translation='512345.678 5612345 0'>\n", false},
    };
    for (const Case& c : cases) {
        kivoScene scene;
        draw(scene, c.framed);
        std::string x3d = fileText(scene, c.flatten2d);
        SCOPED_TRACE(x3d);
        EXPECT_NE(x3d.find(c.placement), std::string::npos);
        EXPECT_EQ(x3d.find("<NavigationInfo ") != std::string::npos, c.navigation);
        EXPECT_EQ(x3d.find("<Viewpoint ") != std::string::npos, c.framed);
    }
}

TEST(kivoX3dWriter, ASceneAtZeroHasNoPlacement)
{
    kivoScene scene;
    scene.framed = true;
    scene.groupOf(7)->addLine(kivoVec3(0, 0, 5), kivoVec3(10, 20, 5), nullptr);
    std::string x3d = fileText(scene, false);
    EXPECT_EQ(x3d.find("<Transform"), std::string::npos) << x3d;
    EXPECT_EQ(x3d.find("<NavigationInfo"), std::string::npos) << x3d;
    EXPECT_NE(x3d.find("<Scene>\n<Viewpoint "), std::string::npos) << x3d;
}

} // namespace
