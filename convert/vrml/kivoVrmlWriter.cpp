// kivoVrmlWriter: the file, the colour groups and the camera in VRML.
#include "convert/vrml/kivoVrmlWriter.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/kivoList.h"
#include "base/kivoThreadPool.h"
#include "base/kivoVertexTree.h"
#include "convert/scene/kivoColorBucket.h"
#include "convert/scene/kivoScene.h"
#include "convert/scene/kivoSceneCamera.h"
#include "convert/vrml/kivoTextQueue.h"
#include "convert/vrml/kivoVrmlText.h"
#include "convert/vrml/kivoVrmlTextNodes.h"

namespace {

const char* const indent = "            ";
const size_t indentLength = 12;

// Vertex lines: "x y z,\n" for every vertex but the last, which ends "\n".
// Each line is formatted in place in the text's buffer.
void writeVertices(kivoVrmlText& text, const kivoVertexTree& tree, bool flatten2d)
{
    const size_t longestLine = indentLength + 3 * KIVO_REAL_TEXT_SIZE + 4;
    const int n = tree.vertexCount();
    text.ranges(n, [&](kivoVrmlText& part, int begin, int end) {
        // locals, not the captured references, which each character
        // written might change as far as the compiler can tell
        const int count = n;
        const bool flat = flatten2d;
        for (int i = begin; i < end; ++i) {
            const kivoVec3& v = tree.vertex(i);
            char* p = part.reserve(longestLine);
            std::memcpy(p, indent, indentLength);
            p = kivoFormatReal(p + indentLength, v.x);
            *p++ = ' ';
            p = kivoFormatReal(p, v.y);
            *p++ = ' ';
            if (flat)
                *p++ = '0';
            else
                p = kivoFormatReal(p, v.z);
            if (i < count - 1)
                *p++ = ',';
            *p++ = '\n';
            part.commit(p);
        }
    });
}

// Index lines: eight entries to a line, the last one without a comma. With
// endStrip a -1 follows the list's entries when it does not end with one
// (line strips are written ended, as face runs are).
void writeIndices(kivoVrmlText& text, const kivoList<int>& indices, bool endStrip)
{
    static const char lineBreak[] = ",\n          ";
    int n = indices.count();
    const int* items = indices.items();
    bool ended = endStrip && n > 0 && items[n - 1] != -1;
    int last = ended ? n : n - 1;
    text.ranges(n, [&](kivoVrmlText& part, int begin, int end) {
        const int* const list = items; // locals, as writeVertices has them
        const int lastEntry = last;
        for (int i = begin; i < end; ++i) {
            char* p = kivoFormatInt(part.reserve(KIVO_REAL_TEXT_SIZE + sizeof lineBreak), list[i]);
            if (i == lastEntry) {
                *p++ = '\n';
            } else if ((i + 1) % 8 == 0) {
                std::memcpy(p, lineBreak, sizeof lineBreak - 1);
                p += sizeof lineBreak - 1;
            } else {
                *p++ = ',';
            }
            part.commit(p);
        }
    });
    if (ended)
        text.text("-1\n");
}

// A material line: the text up to "Color", then " r g b\n" as "%g".
void writeColor(kivoVrmlText& text, const char* prefix, int colorNumber)
{
    text.text(prefix);
    kivoVrmlWriter::writePaletteColor(text, " ", colorNumber, "\n");
}

// The opening of a coloured shape of lines or points, up to its point list:
// VRML 1.0 a Separator with the material (emissive too when asked) and a
// Coordinate3; VRML 2.0 a Shape of emissive colour whose geometry, named
// geometry2, takes the coordinates.
void writeShapeOpening(kivoVrmlText& text, bool vrml1, bool emissive1, const char* geometry2, int colorNumber)
{
    if (vrml1) {
        text.text("  Separator {\n    Material {\n");
        writeColor(text, "      diffuseColor", colorNumber);
        if (emissive1)
            writeColor(text, "      emissiveColor", colorNumber);
        text.text("    }\n    Coordinate3 {\n      point [\n");
    } else {
        text.text("    Shape {\n      appearance Appearance {\n        material Material {\n");
        writeColor(text, "          emissiveColor", colorNumber);
        text.text("        }\n      }\n      geometry ");
        text.text(geometry2);
        text.text(" {\n        coord Coordinate {\n          point [\n");
    }
}

void writeLine(kivoVrmlText& text, const char* prefix, const double* values, int count)
{
    text.text(prefix);
    for (int i = 0; i < count; ++i) {
        text.text(" ");
        text.real(values[i]);
    }
    text.text("\n");
}

} // namespace

kivoVrmlWriter::kivoVrmlWriter(FILE* stream, bool vrml1, bool flatten2d, int threads)
    : stream(stream), vrml1(vrml1), flatten2d(flatten2d), threads(threads)
{
}

bool kivoVrmlWriter::write(kivoScene& scene)
{
    bool written = std::fputs(vrml1 ? "#VRML V1.0 ascii\n\n" : "#VRML V2.0 utf8\n\n", stream) >= 0;
    const bool placed = scene.origin[0] != 0 || scene.origin[1] != 0 || scene.origin[2] != 0;
    kivoBounds box;
    kivoSceneCamera camera;
    bool hasCamera = false;
    if (scene.framed) {
        box = scene.bounds(true);
        if (flatten2d)
            box.min.z = box.max.z = 0;
        hasCamera = camera.frame(box);
    }
    if (written && placed) {
        kivoVrmlText text(stream);
        if (hasCamera && !vrml1)
            writeNavigationInfo(text, box);
        if (placed)
            openPlacement(text, scene.origin);
        written = text.flush();
    }
    if (hasCamera && written) {
        kivoVrmlText text(stream);
        writeCamera(text, camera);
        written = text.flush();
    }
    written = writeGroups(stream, scene, written, threads,
                          [&](kivoVrmlText& text, kivoColorBucket& group) { writeGroup(text, group, scene); });
    // the texts follow the colour groups
    if (written && scene.texts.count() > 0) {
        kivoVrmlText text(stream);
        kivoVrmlTextNodes::write(text, scene.texts, vrml1, flatten2d);
        written = text.flush();
    }
    scene.texts.clear();
    if (placed && written)
        written = std::fputs(vrml1 ? "}\n" : "  ]\n}\n", stream) >= 0;
    return written;
}

bool kivoVrmlWriter::writeGroups(FILE* stream, kivoScene& scene, bool written, int threads,
                                 const std::function<void(kivoVrmlText&, kivoColorBucket&)>& writeGroup)
{
    if (threads > 1 && written)
        return writeGroupsOnThreads(stream, scene, threads, writeGroup);
    for (int n = 1; n <= kivoScene::COLORS; ++n) {
        kivoColorBucket* group = scene.group(n);
        if (!group)
            continue;
        // a failed write still lets every group go
        if (written) {
            kivoVrmlText text(stream);
            writeGroup(text, *group);
            written = text.flush();
        }
        scene.releaseGroup(n);
    }
    return written;
}

bool kivoVrmlWriter::writeGroupsOnThreads(FILE* stream, kivoScene& scene, int threads,
                                          const std::function<void(kivoVrmlText&, kivoColorBucket&)>& writeGroup)
{
    // jobs in colour order, each a large group or a run of small ones (so
    // that a drawing of 255 colours is not 255 hand-overs), each job's text
    // queued for this thread, which writes the first job's text as it
    // comes. A window bounds the jobs begun ahead of their turn, whose
    // merged vertices and queued text wait: at most one per thread,
    // together at most a sixteenth of the scene's points (so that a few
    // large groups are merged one or two at a time, and their ranges share
    // the threads; a quarter took the plant 12 MB more at its peak, and no
    // less time)
    struct Job {
        std::vector<kivoColorBucket*> groups; // in colour order
        long long points = 0;                 // what they collected
        kivoTextQueue text;
    };
    long long scenePoints = 0;
    for (int n = 1; n <= kivoScene::COLORS; ++n)
        if (const kivoColorBucket* group = scene.group(n))
            scenePoints += group->collectedCount();
    const long long mostAhead = scenePoints / 16;
    const long long jobPoints = scenePoints / (8 * threads) + 1;
    kivoThreadPool workers(threads);
    std::deque<std::unique_ptr<Job>> window;
    long long ahead = 0; // the points of the window's jobs after the first
    int next = 1;        // the next colour number to look at
    bool written = true;
    auto startJobs = [&]() {
        while (next <= kivoScene::COLORS && window.size() < static_cast<size_t>(workers.threadCount())) {
            std::unique_ptr<Job> job(new Job);
            int last = next;
            for (; last <= kivoScene::COLORS && job->points < jobPoints; ++last) {
                if (kivoColorBucket* group = scene.group(last)) {
                    job->groups.push_back(group);
                    job->points += group->collectedCount();
                }
            }
            if (job->groups.empty()) {
                next = last;
                return;
            }
            if (!window.empty() && ahead + job->points > mostAhead)
                return;
            if (!window.empty())
                ahead += job->points;
            next = last;
            Job* started = job.get();
            window.push_back(std::move(job));
            workers.post([started, &workers, &writeGroup]() {
                kivoVrmlText text(started->text, &workers);
                for (kivoColorBucket* group : started->groups)
                    writeGroup(text, *group);
                text.flush();
                started->text.close();
            });
        }
    };
    startJobs();
    std::string block;
    while (!window.empty()) {
        Job& first = *window.front();
        while (first.text.take(block))
            if (written && std::fwrite(block.data(), 1, block.size(), stream) != block.size())
                written = false;
        for (kivoColorBucket* group : first.groups)
            scene.releaseGroup(group->colorNumber);
        window.pop_front();
        if (!window.empty())
            ahead -= window.front()->points;
        // after a failed write the groups not begun are let go unformatted
        if (written)
            startJobs();
    }
    for (int n = next; n <= kivoScene::COLORS; ++n)
        scene.releaseGroup(n);
    return written;
}

void kivoVrmlWriter::writePaletteColor(kivoVrmlText& text, const char* before, int colorNumber, const char* after)
{
    float r, g, b;
    kivoColorBucket::paletteColor(colorNumber, r, g, b);
    char line[192];
    int length = std::snprintf(line, sizeof line, "%s%g %g %g%s", before, r, g, b, after);
    text.text(line, static_cast<size_t>(length));
}

void kivoVrmlWriter::navigationOf(const kivoBounds& box, double& visibilityLimit, double* avatarSize)
{
    // the visibility limit well beyond the whole box, the avatar in
    // proportion to it (the defaults, 0.25 1.6 0.75, for a box 1000 across)
    double dx = static_cast<double>(box.max.x) - box.min.x, dy = static_cast<double>(box.max.y) - box.min.y,
           dz = static_cast<double>(box.max.z) - box.min.z;
    double size = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(size > 0))
        size = 1;
    visibilityLimit = 10 * size;
    avatarSize[0] = size * 0.25e-3;
    avatarSize[1] = size * 1.6e-3;
    avatarSize[2] = size * 0.75e-3;
}

void kivoVrmlWriter::writeNavigationInfo(kivoVrmlText& text, const kivoBounds& box) const
{
    double limit, avatar[3];
    navigationOf(box, limit, avatar);
    text.text("NavigationInfo {\n  visibilityLimit ");
    text.real(limit);
    text.text("\n  avatarSize [ ");
    text.real(avatar[0]);
    text.text(", ");
    text.real(avatar[1]);
    text.text(", ");
    text.real(avatar[2]);
    text.text(" ]\n}\n");
}

void kivoVrmlWriter::openPlacement(kivoVrmlText& text, const double* origin) const
{
    // the translation with every digit of the double: the groups inside
    // are relative to it
    text.text(vrml1 ? "Separator {\n  Translation {\n    translation " : "Transform {\n  translation ");
    text.exactReal(origin[0]);
    text.text(" ");
    text.exactReal(origin[1]);
    text.text(" ");
    text.exactReal(flatten2d ? 0 : origin[2]);
    text.text(vrml1 ? "\n  }\n" : "\n  children [\n");
}

void kivoVrmlWriter::writeGroup(kivoVrmlText& text, kivoColorBucket& group, const kivoScene& scene) const
{
    group.mergeVertices();
    const kivoList<int>& faceIndices = group.faceIndices();
    const kivoList<int>& lineIndices = group.lineIndices();
    const bool pointsShown = scene.pointsShown && group.points.count() > 0;
    if (faceIndices.count() == 0 && lineIndices.count() == 0 && group.points.count() == 0)
        return;
    text.text(vrml1 ? "Separator {\n" : "Group {\n  children [\n");

    // face shape
    if (faceIndices.count() > 0) {
        if (vrml1) {
            text.text("  Separator {\n    Material {\n");
            writeColor(text, "      diffuseColor", group.colorNumber);
            text.text("    }\n    ShapeHints {\n      creaseAngle 0.5\n      vertexOrdering COUNTERCLOCKWISE\n"
                      "      shapeType UNKNOWN_SHAPE_TYPE\n      faceType UNKNOWN_FACE_TYPE\n    }\n"
                      "    Coordinate3 {\n      point [\n");
        } else {
            text.text("    Shape {\n      appearance Appearance {\n        material Material {\n");
            writeColor(text, "          diffuseColor", group.colorNumber);
            text.text("        }\n      }\n      geometry IndexedFaceSet {\n        convex FALSE\n"
                      "        solid FALSE\n        creaseAngle 0.5\n        coord Coordinate {\n"
                      "          point [\n");
        }
        writeVertices(text, group.faceVertices(), flatten2d);
        text.text("          ]\n        }\n");
        text.text(vrml1 ? "    IndexedFaceSet {\n      coordIndex [\n          " : "        coordIndex [\n          ");
        writeIndices(text, faceIndices, false);
        text.text("        ]\n      }\n    }\n");
    }

    // line shape: the written list always ends with -1
    if (lineIndices.count() > 0) {
        writeShapeOpening(text, vrml1, scene.linesUnlit, "IndexedLineSet", group.colorNumber);
        writeVertices(text, group.lineVertices(), flatten2d);
        text.text("          ]\n        }\n");
        text.text(vrml1 ? "    IndexedLineSet {\n      coordIndex [\n          " : "        coordIndex [\n          ");
        writeIndices(text, lineIndices, true);
        text.text("        ]\n      }\n    }\n");
    }

    // point shape: lit by its own colour, since points have no faces to light
    if (pointsShown) {
        kivoVertexTree points(64, group.points.count());
        group.mergePoints(points);
        writeShapeOpening(text, vrml1, true, "PointSet", group.colorNumber);
        writeVertices(text, points, flatten2d);
        text.text("          ]\n        }\n");
        text.text(vrml1 ? "    PointSet {\n    }\n  }\n" : "      }\n    }\n");
    }

    text.text(vrml1 ? "}\n" : "  ]\n}\n");
}

void kivoVrmlWriter::writeCamera(kivoVrmlText& text, const kivoSceneCamera& camera) const
{
    text.text(vrml1 ? "PerspectiveCamera {\n" : "Viewpoint {\n");
    writeLine(text, "  position", camera.position, 3);
    writeLine(text, "  orientation", camera.orientation, 4);
    if (vrml1) {
        writeLine(text, "  focalDistance", &camera.distance, 1);
        writeLine(text, "  heightAngle", &kivoSceneCamera::FIELD_OF_VIEW, 1);
    } else {
        writeLine(text, "  fieldOfView", &kivoSceneCamera::FIELD_OF_VIEW, 1);
        text.text("  description \"Drawing\"\n");
    }
    text.text("}\n");
}
