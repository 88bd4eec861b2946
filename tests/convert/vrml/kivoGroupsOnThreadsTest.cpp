// The colour groups formatted on threads: a scene of many groups and one
// group large enough to be split into ranges, and one of several groups of
// a megabyte, are written byte for byte as one thread writes them, in VRML
// 1.0, VRML 2.0 and X3D, whatever the number of threads; a failed write
// still releases every group; the text queue between the threads.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include "convert/kivoStreamText.h"
#include "convert/scene/kivoColorBucket.h"
#include "convert/scene/kivoScene.h"
#include "convert/text/kivoTextPlacement.h"
#include "convert/vrml/kivoTextQueue.h"
#include "convert/vrml/kivoVrmlWriter.h"
#include "convert/x3d/kivoX3dWriter.h"

namespace {

enum class Format { VRML1, VRML2, X3D };

// The colour of the large group, amid the others.
const int LARGE_COLOR = 5;

// Many small groups around one large one: colour 5 holds 42000 line
// vertices in 60 strips and a grid of 20301 face vertices with 100000
// indices, several ranges of the writer's each; colours 1 to 80 a face, a
// segment and a point or two; one text.
void fill(kivoScene& scene, bool shown)
{
    scene.pointsShown = scene.linesUnlit = scene.framed = shown;
    kivoColorBucket* large = scene.groupOf(LARGE_COLOR);
    for (int row = 0; row < 60; ++row)
        for (int i = 0; i + 1 < 700; ++i)
            large->addLine(kivoVec3(i * 0.37f, row * 1.5f, row * 0.01f),
                           kivoVec3((i + 1) * 0.37f, row * 1.5f, row * 0.01f), nullptr);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            large->addQuad(kivoVec3(x * 0.1f, -y * 0.1f, 1), kivoVec3((x + 1) * 0.1f, -y * 0.1f, 1),
                           kivoVec3((x + 1) * 0.1f, -(y + 1) * 0.1f, 1), kivoVec3(x * 0.1f, -(y + 1) * 0.1f, 1),
                           nullptr);
    for (int n = 1; n <= 80; ++n) {
        if (n == LARGE_COLOR)
            continue;
        kivoColorBucket* group = scene.groupOf(n);
        float f = static_cast<float>(n);
        if (n % 3 != 0)
            group->addTriangle(kivoVec3(f, 0, 0), kivoVec3(f + 1, 0, 0), kivoVec3(f, 1, 2), nullptr);
        if (n % 2 == 0)
            group->addLine(kivoVec3(f, -1, 0), kivoVec3(f + 0.5f, -2, 0.25f), nullptr);
        group->addPoint(kivoVec3(f, f, f), nullptr);
        group->addPoint(kivoVec3(f, f, f), nullptr);
    }
    kivoTextGroups t;
    kivoTextPlacement p;
    ASSERT_TRUE(p.placeText(kivoMatrix4(), t, 1));
    scene.texts.add(p, 2, "T", 1);
}

bool write(FILE* stream, kivoScene& scene, Format format, bool flatten2d, int threads)
{
    if (format == Format::X3D)
        return kivoX3dWriter(stream, flatten2d, threads).write(scene);
    return kivoVrmlWriter(stream, format == Format::VRML1, flatten2d, threads).write(scene);
}

// Eight groups of 40000 line vertices each, a text of more than a megabyte
// each: those formatted ahead of their turn wait for the writer.
void fillEvenly(kivoScene& scene, bool)
{
    for (int n = 10; n < 18; ++n) {
        kivoColorBucket* group = scene.groupOf(n * 3);
        for (int row = 0; row < 40; ++row)
            for (int i = 0; i < 999; ++i)
                group->addLine(kivoVec3(i * 0.5f, row * 2.0f + n, 1), kivoVec3((i + 1) * 0.5f, row * 2.0f + n, 1),
                               nullptr);
    }
}

// The file of a new scene filled by fillScene, written with threads.
std::string fileText(Format format, bool shown, bool flatten2d, int threads,
                     void (*fillScene)(kivoScene&, bool) = fill)
{
    kivoScene scene;
    fillScene(scene, shown);
    FILE* stream = std::tmpfile();
    EXPECT_NE(stream, nullptr);
    EXPECT_TRUE(write(stream, scene, format, flatten2d, threads));
    std::string text = streamText(stream);
    std::fclose(stream);
    for (int n = 1; n <= kivoScene::COLORS; ++n)
        EXPECT_EQ(scene.group(n), nullptr) << n;
    return text;
}

} // namespace

TEST(GroupsOnThreads, WriteTheBytesOfOneThreadWhateverTheirNumber)
{
    const struct {
        Format format;
        bool shown, flatten2d;
    } cases[] = {
        {Format::VRML1, false, false},
        {Format::VRML2, true, true},
        {Format::X3D, true, false},
    };
    for (const auto& c : cases) {
        std::string one = fileText(c.format, c.shown, c.flatten2d, 1);
        // every vertex line of the large group is there, the last one of
        // its strips without a comma
        ASSERT_GT(one.size(), 1000000u);
        EXPECT_NE(one.find("258.63 88.5"), std::string::npos);
        for (int threads : {2, 3, 8}) {
            std::string many = fileText(c.format, c.shown, c.flatten2d, threads);
            EXPECT_EQ(many.size(), one.size()) << threads;
            EXPECT_TRUE(many == one) << static_cast<int>(c.format) << " with " << threads << " threads";
        }
    }
}

TEST(GroupsOnThreads, GroupsFormattedAheadWaitTheirTurn)
{
    std::string one = fileText(Format::VRML2, false, false, 1, fillEvenly);
    ASSERT_GT(one.size(), 8000000u);
    for (int threads : {2, 8})
        EXPECT_TRUE(fileText(Format::VRML2, false, false, threads, fillEvenly) == one) << threads << " threads";
}

TEST(GroupsOnThreads, AFailedWriteStillReleasesEveryGroup)
{
    FILE* full = std::fopen("/dev/full", "wb");
    if (!full)
        GTEST_SKIP() << "no /dev/full";
    std::setvbuf(full, nullptr, _IONBF, 0);
    for (Format format : {Format::VRML1, Format::X3D}) {
        kivoScene scene;
        fill(scene, true);
        EXPECT_FALSE(write(full, scene, format, false, 4));
        for (int n = 1; n <= kivoScene::COLORS; ++n)
            EXPECT_EQ(scene.group(n), nullptr) << n;
        EXPECT_EQ(scene.texts.count(), 0);
    }
    std::fclose(full);
}

TEST(kivoTextQueue, HandsOnEveryBlockInOrderAcrossThreads)
{
    // more than the queue holds at once: the formatting side waits for
    // the writing side and nothing is lost or reordered
    kivoTextQueue queue;
    const int blocks = 200;
    std::thread formatter([&]() {
        for (int i = 0; i < blocks; ++i) {
            std::string block(16384, ' ');
            block.replace(0, 8, std::to_string(10000000 + i));
            queue.push(block);
            EXPECT_TRUE(block.empty());
        }
        queue.close();
    });
    std::string block;
    int taken = 0;
    while (queue.take(block)) {
        EXPECT_EQ(block.size(), 16384u);
        EXPECT_EQ(block.substr(0, 8), std::to_string(10000000 + taken));
        ++taken;
    }
    formatter.join();
    EXPECT_EQ(taken, blocks);
    EXPECT_FALSE(queue.take(block));
}
