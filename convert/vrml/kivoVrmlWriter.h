// kivoVrmlWriter: a scene as a VRML 1.0 or 2.0 file: the header line, the
// camera of a framed scene, one group per colour in increasing colour
// number, then the text nodes (kivoVrmlTextNodes). It reads the scene and
// nothing else; all text goes through kivoVrmlText.
#ifndef KIVO_VRML_WRITER_H
#define KIVO_VRML_WRITER_H

#include <cstdio>
#include <functional>

#include "base/kivoBounds.h"

class kivoColorBucket;
class kivoScene;
class kivoVrmlText;
struct kivoSceneCamera;

class kivoVrmlWriter {
public:
    // A writer of VRML 1.0 (vrml1) or 2.0 to stream (not owned, never
    // closed here); flatten2d writes every z as 0; threads formats the
    // colour groups (writeGroups).
    kivoVrmlWriter(FILE* stream, bool vrml1, bool flatten2d, int threads = 1);

    // The whole file. Every colour group is released as soon as it has been
    // written, and the texts are forgotten after them, also when a write
    // failed: the scene is left without groups and texts. False when a
    // write to the stream failed.
    bool write(kivoScene& scene);

    // One colour group as scene shows it, its vertices merged first;
    // nothing when it holds nothing. VRML 1.0: a Separator; VRML 2.0: a
    // Group. Inside, an indexed face set, an indexed line set (lit by its
    // diffuse colour in VRML 1.0 unless the scene's lines are unlit, by its
    // emissive colour in VRML 2.0), and the single points, each once, as a
    // PointSet when the scene shows them. Only points: an empty group.
    void writeGroup(kivoVrmlText& text, kivoColorBucket& group, const kivoScene& scene) const;
    // The camera node: a VRML 1.0 PerspectiveCamera or a VRML 2.0 Viewpoint.
    void writeCamera(kivoVrmlText& text, const kivoSceneCamera& camera) const;
    // VRML 2.0: the NavigationInfo of a framed scene placed away from the
    // origin (a drawing far from 0, whose extents may reach millions of
    // units), so that viewers show all of box (in the scene's coordinates)
    // at once: a visibility limit of ten times its diagonal and an avatar in
    // proportion.
    void writeNavigationInfo(kivoVrmlText& text, const kivoBounds& box) const;
    // The NavigationInfo's fields for box: the visibility limit and the
    // avatar's three sizes. The X3D writer gives them too.
    static void navigationOf(const kivoBounds& box, double& visibilityLimit, double* avatarSize);
    // The palette colour of colorNumber as "r g b" ("%g" each) right after
    // before and followed by after: the value of a VRML material line or of
    // an X3D colour attribute.
    static void writePaletteColor(kivoVrmlText& text, const char* before, int colorNumber, const char* after);
    // A scene whose origin is not (0, 0, 0): everything after the header
    // (camera, groups, texts) goes inside one VRML 2.0 Transform or VRML 1.0
    // Separator whose translation, every digit of the origin's doubles,
    // places it; write closes it.
    void openPlacement(kivoVrmlText& text, const double* origin) const;

    // Every colour group of scene in increasing colour number, each
    // written by writeGroup into a text of its own that goes to stream, and
    // released as soon as it has been written; once a write has failed (or
    // when written is false) the rest are released unwritten. With threads
    // above 1, that many threads format the groups (writeGroup is called on
    // them, each group on one) and the ranges of long lists
    // (kivoVrmlText::ranges), and the texts go to stream in colour order:
    // the same bytes as one thread writes. The VRML and X3D writers share
    // it. False when a write failed.
    static bool writeGroups(FILE* stream, kivoScene& scene, bool written, int threads,
                            const std::function<void(kivoVrmlText&, kivoColorBucket&)>& writeGroup);

private:
    // writeGroups with threads above 1 for a stream not yet failed.
    static bool writeGroupsOnThreads(FILE* stream, kivoScene& scene, int threads,
                                     const std::function<void(kivoVrmlText&, kivoColorBucket&)>& writeGroup);

    FILE* stream;    // where the file goes
    bool vrml1;      // VRML 1.0; otherwise 2.0
    bool flatten2d;  // every z written as 0
    int threads;     // threads formatting the colour groups; 1
};

#endif
