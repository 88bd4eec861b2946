// kivoX3dWriter: the file, the colour groups, the camera and the texts in
// X3D's XML encoding. Attribute values are in single quotes, so that the
// double quotes of a text's strings need no escaping as XML.
#include "convert/x3d/kivoX3dWriter.h"

#include <cstdio>

#include "base/kivoList.h"
#include "base/kivoVertexTree.h"
#include "convert/scene/kivoColorBucket.h"
#include "convert/scene/kivoScene.h"
#include "convert/scene/kivoSceneCamera.h"
#include "convert/text/kivoTextGroup.h"
#include "convert/vrml/kivoVrmlText.h"
#include "convert/vrml/kivoVrmlTextNodes.h"
#include "convert/vrml/kivoVrmlWriter.h"

namespace {

// The points of tree as "x y z" with a comma and a line feed between them.
void writePoints(kivoVrmlText& text, const kivoVertexTree& tree, bool flatten2d)
{
    // Room for one point: three numbers and four separators, which are two spaces, a comma and a
    // line feed.
    const size_t longestLine = 3 * KIVO_REAL_TEXT_SIZE + 4;
    const int n = tree.vertexCount();
    text.ranges(n, [&](kivoVrmlText& part, int begin, int end) {
        // locals, not the captured references, which each character
        // written might change as far as the compiler can tell
        const int count = n;
        const bool flat = flatten2d;
        for (int i = begin; i < end; ++i) {
            const kivoVec3& v = tree.vertex(i);
            char* p = part.reserve(longestLine);
            p = kivoFormatReal(p, v.x);
            *p++ = ' ';
            p = kivoFormatReal(p, v.y);
            *p++ = ' ';
            if (flat)
                *p++ = '0';
            else
                p = kivoFormatReal(p, v.z);
            // Compared with the count of the whole tree, not with end, so that a range stopping
            // before the last point still ends with its separator and the next range can follow it
            // directly.
            if (i < count - 1) {
                *p++ = ',';
                *p++ = '\n';
            }
            part.commit(p);
        }
    });
}

// The indices, eight to a line; with endStrip a -1 follows a list that
// does not end with one, as in the VRML file.
void writeIndices(kivoVrmlText& text, const kivoList<int>& indices, bool endStrip)
{
    const int n = indices.count();
    const int* items = indices.items();
    text.ranges(n, [&](kivoVrmlText& part, int begin, int end) {
        const int* const list = items; // locals, as writePoints has them
        const int count = n;
        for (int i = begin; i < end; ++i) {
            char* p = kivoFormatInt(part.reserve(KIVO_REAL_TEXT_SIZE + 1), list[i]);
            // The position in the whole list decides the separator: index 6 is followed by a
            // space, index 7 by a line feed, and the last one by nothing.
            if (i < count - 1)
                *p++ = (i + 1) % 8 == 0 ? '\n' : ' ';
            part.commit(p);
        }
    });
    // The n > 0 test must come before items[n - 1], which would read ahead of an empty list. The
    // space in " -1" is needed because the last index was written without a separator.
    if (endStrip && n > 0 && items[n - 1] != -1)
        text.text(" -1");
}

// Unlike writeReals, this puts no space before the field name, so a caller writing two colours in
// one element adds the space between them itself.
void writeColor(kivoVrmlText& text, const char* field, int colorNumber)
{
    text.text(field);
    kivoVrmlWriter::writePaletteColor(text, "='", colorNumber, "'");
}

// The leading space lets calls follow one another inside an open tag. asFloat selects the number
// format of the text nodes; the camera and navigation values use text.real instead.
void writeReals(kivoVrmlText& text, const char* field, const double* values, int count, bool asFloat)
{
    text.text(" ");
    text.text(field);
    text.text("='");
    for (int i = 0; i < count; ++i) {
        if (i)
            text.text(" ");
        if (asFloat)
            kivoVrmlTextNodes::writeReal(text, values[i]);
        else
            text.real(values[i]);
    }
    text.text("'");
}

// A shape of the colour: its appearance (the material's colour field) and
// its geometry element opened with attributes, up to the coordinates.
void writeShapeOpening(kivoVrmlText& text, const char* colorField, int colorNumber, const char* geometry)
{
    text.text("<Shape>\n<Appearance><Material ");
    writeColor(text, colorField, colorNumber);
    text.text("/></Appearance>\n<");
    // The tag is left without its '>' so that the caller can add attributes such as coordIndex.
    // The caller then closes the tag, and writeCoordinates ends the element, so both must be given
    // the same geometry name.
    text.text(geometry);
}

void writeCoordinates(kivoVrmlText& text, const kivoVertexTree& tree, bool flatten2d, const char* geometry)
{
    text.text("<Coordinate point='");
    writePoints(text, tree, flatten2d);
    text.text("'/>\n</");
    text.text(geometry);
    text.text(">\n</Shape>\n");
}

void writeGroup(kivoVrmlText& text, kivoColorBucket& group, const kivoScene& scene, bool flatten2d)
{
    // Merging comes first, because the index lists and vertex trees written below are taken from
    // the group as it stands afterwards.
    group.mergeVertices();
    const kivoList<int>& faceIndices = group.faceIndices();
    const kivoList<int>& lineIndices = group.lineIndices();
    if (faceIndices.count() == 0 && lineIndices.count() == 0 && group.points.count() == 0)
        return;
    text.text("<Group>\n");
    if (faceIndices.count() > 0) {
        writeShapeOpening(text, "diffuseColor", group.colorNumber, "IndexedFaceSet");
        text.text(" convex='false' solid='false' creaseAngle='0.5' coordIndex='");
        writeIndices(text, faceIndices, false);
        text.text("'>\n");
        writeCoordinates(text, group.faceVertices(), flatten2d, "IndexedFaceSet");
    }
    if (lineIndices.count() > 0) {
        // X3D does not light lines and points, so their colour goes into emissiveColor; the faces
        // are lit and use diffuseColor.
        writeShapeOpening(text, "emissiveColor", group.colorNumber, "IndexedLineSet");
        text.text(" coordIndex='");
        writeIndices(text, lineIndices, true);
        text.text("'>\n");
        writeCoordinates(text, group.lineVertices(), flatten2d, "IndexedLineSet");
    }
    if (scene.pointsShown && group.points.count() > 0) {
        // The points are merged into a tree of their own, which lives only until this shape is
        // written.
        kivoVertexTree points(64, group.points.count());
        group.mergePoints(points);
        writeShapeOpening(text, "emissiveColor", group.colorNumber, "PointSet");
        text.text(">\n");
        writeCoordinates(text, points, flatten2d, "PointSet");
    }
    text.text("</Group>\n");
}

void writeCamera(kivoVrmlText& text, const kivoSceneCamera& camera)
{
    text.text("<Viewpoint");
    writeReals(text, "position", camera.position, 3, false);
    writeReals(text, "orientation", camera.orientation, 4, false);
    writeReals(text, "fieldOfView", &kivoSceneCamera::FIELD_OF_VIEW, 1, false);
    text.text(" description='Drawing'/>\n");
}

// A line of a text as an SFString of an MFString attribute in single
// quotes: '"' and '\\' escaped for X3D, then '&', '<', '>' and '\'' for XML.
void writeString(kivoVrmlText& text, const char* line, int length)
{
    text.text("\"");
    // Both levels of escaping are done in one pass over the characters, so no escape is escaped
    // again: a"<b is written as "a\"&lt;b".
    for (int i = 0; i < length; ++i) {
        char c = line[i];
        switch (c) {
        case '"': text.text("\\\""); break;
        case '\\': text.text("\\\\"); break;
        case '&': text.text("&amp;"); break;
        case '<': text.text("&lt;"); break;
        case '>': text.text("&gt;"); break;
        case '\'': text.text("&apos;"); break;
        // The bytes of a multi-byte UTF-8 character match no case above and go out unchanged, one
        // at a time.
        default: text.text(&line[i], 1); break;
        }
    }
    text.text("\"");
}

void writeText(kivoVrmlText& text, const kivoTextGroup& texts, const kivoTextGroup::Node& e, bool flatten2d,
               bool* defined)
{
    const kivoTextPlacement& p = e.placement;
    kivoVrmlTextTransform t(p, flatten2d);
    text.text("<Transform");
    writeReals(text, "translation", t.translation, 3, true);
    writeReals(text, "rotation", t.rotation, 4, true);
    writeReals(text, "scale", t.scale, 3, true);
    if (t.oriented)
        writeReals(text, "scaleOrientation", t.scaleOrientation, 4, true);
    text.text(">\n<Shape>\n");
    // The first text of a colour defines the appearance and later ones refer to it, so texts must
    // be written in file order with the same array. For colour 7 the name is kivoTextColor7 in
    // both places. The colour number indexes the 256 flags of write(), so it must lie in 0 to 255.
    if (defined[e.colorNumber]) {
        text.text("<Appearance USE='kivoTextColor");
        text.integer(e.colorNumber);
        text.text("'/>\n");
    } else {
        defined[e.colorNumber] = true;
        text.text("<Appearance DEF='kivoTextColor");
        text.integer(e.colorNumber);
        text.text("'><Material ");
        writeColor(text, "diffuseColor", e.colorNumber);
        text.text(" ");
        writeColor(text, "emissiveColor", e.colorNumber);
        text.text("/></Appearance>\n");
    }
    text.text("<Text string='");
    const char* lines = texts.lines(e);
    int start = 0;
    // The loop runs one step past the last character to write the final line, which has no line
    // feed after it. For "AB\nC" with length 4, i = 2 writes "AB" and i = 4 writes "C". An empty
    // text gives one empty string. Testing i < e.length first keeps lines[e.length] from being
    // read.
    for (int i = 0; i <= e.length; ++i) {
        if (i < e.length && lines[i] != '\n')
            continue;
        // After the first line start is at least 1, even if that line was empty, so this separates
        // every later string from the one before.
        if (start > 0)
            text.text(" ");
        writeString(text, lines + start, i - start);
        start = i + 1;
    }
    text.text("'");
    if (p.length > 0) {
        text.text(" length='");
        kivoVrmlTextNodes::writeReal(text, p.length);
        text.text("'");
    }
    text.text(">\n<FontStyle size='");
    kivoVrmlTextNodes::writeReal(text, p.fontSize());
    text.text("'");
    // A spacing of 1 is the default of FontStyle, so the attribute is left out.
    if (p.spacing != 1) {
        text.text(" spacing='");
        kivoVrmlTextNodes::writeReal(text, p.fontSpacing());
        text.text("'");
    }
    // The double quotes belong to the values, since justify is a list of strings. p.major must be
    // 0 to 2 and p.minor 0 to 3; 1 and 0 give "MIDDLE" "FIRST".
    static const char* const majors[3] = {"\"BEGIN\"", "\"MIDDLE\"", "\"END\""};
    static const char* const minors[4] = {"\"FIRST\"", "\"BEGIN\"", "\"MIDDLE\"", "\"END\""};
    text.text(" justify='");
    text.text(majors[p.major]);
    text.text(" ");
    text.text(minors[p.minor]);
    text.text("'/>\n</Text>\n</Shape>\n</Transform>\n");
}

} // namespace

kivoX3dWriter::kivoX3dWriter(FILE* stream, bool flatten2d, int threads)
    : stream(stream), flatten2d(flatten2d), threads(threads)
{
}

bool kivoX3dWriter::write(kivoScene& scene)
{
    bool written;
    // Taken once, because the same answer must decide both the opening Transform here and its
    // closing tag after the groups and texts.
    const bool moved = scene.origin[0] != 0 || scene.origin[1] != 0 || scene.origin[2] != 0;
    {
        kivoVrmlText text(stream);
        text.text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<!DOCTYPE X3D PUBLIC \"ISO//Web3D//DTD X3D 3.3//EN\" "
                  "\"http://www.web3d.org/specifications/x3d-3.3.dtd\">\n"
                  "<X3D profile='Interchange' version='3.3'>\n");
        // The Interchange profile does not cover Text nodes, so the component has to be declared,
        // in a head that comes before the Scene.
        if (scene.texts.count() > 0)
            text.text("<head>\n<component name='Text' level='1'/>\n</head>\n");
        text.text("<Scene>\n");
        kivoBounds box;
        kivoSceneCamera camera;
        bool hasCamera = false;
        if (scene.framed) {
            box = scene.bounds(true);
            // The box is flattened before the camera is framed, so that the view fits the points
            // as they are written, with z as 0.
            if (flatten2d)
                box.min.z = box.max.z = 0;
            hasCamera = camera.frame(box);
        }
        if (moved) {
            // a scene far from 0 is sized for the viewers, as in VRML 2.0
            if (hasCamera) {
                double limit, avatar[3];
                kivoVrmlWriter::navigationOf(box, limit, avatar);
                text.text("<NavigationInfo");
                writeReals(text, "visibilityLimit", &limit, 1, false);
                writeReals(text, "avatarSize", avatar, 3, false);
                text.text("/>\n");
            }
            // the scene's coordinates are relative to the local origin: every
            // digit of its doubles, which carry the drawing's large coordinates
            text.text("<Transform translation='");
            text.exactReal(scene.origin[0]);
            text.text(" ");
            text.exactReal(scene.origin[1]);
            text.text(" ");
            // The origin's z is dropped as well, or the flattened drawing would be lifted off the
            // plane. An origin of (0, 0, 50) still opens the Transform, with a translation of
            // zero.
            text.exactReal(flatten2d ? 0 : scene.origin[2]);
            text.text("'>\n");
        }
        // The Viewpoint stands inside the Transform, because the box it was framed on is in the
        // same local coordinates as the groups.
        if (hasCamera)
            writeCamera(text, camera);
        // Flushed before writeGroups takes over the same stream, so that the header comes ahead of
        // the groups.
        written = text.flush();
    }
    // The earlier result is passed in and replaced by the outcome so far. Since groups may be
    // formatted on several threads, the callback writes only to the text and group it is handed.
    written = kivoVrmlWriter::writeGroups(stream, scene, written, threads, [&](kivoVrmlText& text, kivoColorBucket& group) {
        writeGroup(text, group, scene, flatten2d);
    });
    // After a failure the texts and closing tags are skipped, and the file stays incomplete.
    if (written) {
        kivoVrmlText text(stream);
        if (scene.texts.count() > 0) {
            bool defined[256] = {}; // the colours whose appearance has been written
            // A Switch shows a single child, so all the texts sit in one Group, child 0. Setting
            // whichChoice to -1 hides them together.
            text.text("<Switch DEF='kivoText' whichChoice='0'>\n<Group>\n");
            for (int i = 0; i < scene.texts.count(); ++i)
                writeText(text, scene.texts, scene.texts.node(i), flatten2d, defined);
            text.text("</Group>\n</Switch>\n");
        }
        if (moved)
            text.text("</Transform>\n");
        text.text("</Scene>\n</X3D>\n");
        written = text.flush();
    }
    scene.texts.clear();
    return written;
}
