// The scene: its colour groups by number, what clear keeps, the one box of
// groups and texts, and the camera that frames a box.
#include <gtest/gtest.h>

#include <cmath>

#include "convert/scene/kivoColorBucket.h"
#include "convert/scene/kivoScene.h"
#include "convert/scene/kivoSceneCamera.h"
#include "convert/text/kivoTextPlacement.h"

TEST(kivoScene, MakesEachGroupOnceAndReleasesIt)
{
    kivoScene scene;
    EXPECT_EQ(scene.group(1), nullptr);
    kivoColorBucket* red = scene.groupOf(1);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->colorNumber, 1);
    EXPECT_EQ(scene.groupOf(1), red);
    EXPECT_EQ(scene.group(1), red);
    EXPECT_EQ(scene.groupOf(kivoScene::COLORS)->colorNumber, kivoScene::COLORS);
    scene.releaseGroup(1);
    scene.releaseGroup(2); // none: nothing to do
    EXPECT_EQ(scene.group(1), nullptr);
    EXPECT_NE(scene.group(kivoScene::COLORS), nullptr);
}

TEST(kivoScene, ClearForgetsGroupsAndTextsButKeepsHowItIsShown)
{
    kivoScene scene;
    scene.pointsShown = scene.framed = true;
    scene.groupOf(3)->addLine(kivoVec3(0, 0, 0), kivoVec3(1, 0, 0), nullptr);
    kivoTextPlacement p;
    ASSERT_TRUE(p.placeText(kivoMatrix4(), kivoTextGroups(), 1));
    scene.texts.add(p, 3, "x", 1);
    scene.clear();
    EXPECT_EQ(scene.group(3), nullptr);
    EXPECT_EQ(scene.texts.count(), 0);
    EXPECT_TRUE(scene.pointsShown);
    EXPECT_FALSE(scene.linesUnlit);
    EXPECT_TRUE(scene.framed);
}

TEST(kivoScene, BoundsHoldEveryGroupAndOnAskTheTexts)
{
    kivoScene scene;
    kivoBounds empty = scene.bounds(true);
    EXPECT_GT(empty.min.x, empty.max.x);

    scene.groupOf(1)->addLine(kivoVec3(1, 2, 3), kivoVec3(4, 5, 6), nullptr);
    scene.groupOf(2)->addPoint(kivoVec3(-1, 0, 0), nullptr); // single points count
    scene.groupOf(3)->addTriangle(kivoVec3(0, 0, -2), kivoVec3(0, 1, 0), kivoVec3(1, 0, 0), nullptr);
    kivoTextGroups t;
    t.insertion = kivoVec3(10, 10, 0);
    kivoTextPlacement p;
    ASSERT_TRUE(p.placeText(kivoMatrix4(), t, 1));
    scene.texts.add(p, 1, "x", 1); // 0.75 wide (0.6 of its font size 1.25), 1 high from (10, 10)

    kivoBounds box = scene.bounds(false);
    EXPECT_EQ(box.min, kivoVec3(-1, 0, -2));
    EXPECT_EQ(box.max, kivoVec3(4, 5, 6));
    box = scene.bounds(true);
    EXPECT_EQ(box.min, kivoVec3(-1, 0, -2));
    EXPECT_EQ(box.max, kivoVec3(10.75f, 11, 6));
}

TEST(kivoSceneCamera, FramesFlatAndSolidBoxesAndNoEmptyOne)
{
    kivoSceneCamera camera;
    camera.distance = -1;
    EXPECT_FALSE(camera.frame(kivoBounds()));
    EXPECT_EQ(camera.distance, -1);

    const double tanHalf = std::tan(kivoSceneCamera::FIELD_OF_VIEW / 2);
    const double sinHalf = std::sin(kivoSceneCamera::FIELD_OF_VIEW / 2);
    const struct {
        kivoVec3 min, max;
        double position[3];
        double distance;
        bool fromAbove; // looking straight down
    } cases[] = {
        // the longer side, with a tenth to spare, fills the view
        {{0, 0, 5}, {10, 20, 5}, {5, 10, 5 + 11 / tanHalf}, 11 / tanHalf, true},
        // a point: seen as a box of one unit's half side
        {{2, 3, 4}, {2, 3, 4}, {2, 3, 4 + 1.1 / tanHalf}, 1.1 / tanHalf, true},
        // z below a hundredth of the extent is flat; the distance reaches the middle plane
        {{0, 0, 0}, {100, 0, 0.5f}, {50, 0, 0.5 + 55 / tanHalf}, 55 / tanHalf + 0.25, true},
        // a cube: its sphere fills the view, seen along (-1, 1, -1)
        {{0, 0, 0},
         {10, 10, 10},
         {5 + 1.1 * 5 / sinHalf, 5 - 1.1 * 5 / sinHalf, 5 + 1.1 * 5 / sinHalf},
         1.1 * std::sqrt(75.0) / sinHalf,
         false},
    };
    for (const auto& c : cases) {
        kivoBounds box;
        box.extendBy(c.min);
        box.extendBy(c.max);
        ASSERT_TRUE(camera.frame(box));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(camera.position[i], c.position[i], 1e-9) << c.max.x << " axis " << i;
        EXPECT_NEAR(camera.distance, c.distance, 1e-9) << c.max.x;
        EXPECT_EQ(camera.orientation[3] == 0, c.fromAbove) << c.max.x;
    }
}
