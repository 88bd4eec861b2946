// Outline: what an entity's collectGeometry hands out (lists, extrusion,
// thickness, kind) and what it printed meanwhile, for the line, curve and
// polyline tests.
#ifndef KIVO_OUTLINE_TEST_SUPPORT_H
#define KIVO_OUTLINE_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities/kivoEntity.h"

namespace entitytest {

struct Outline {
    kivoList<kivoVec3> vertices;
    kivoList<int> indices;
    kivoVec3 extrusion;
    float thickness = -1;
    int kind = -1;
    std::string messages; // standard error during the call

    explicit Outline(const kivoEntity& entity)
    {
        testing::internal::CaptureStderr();
        kind = entity.collectGeometry(vertices, indices, extrusion, thickness);
        messages = testing::internal::GetCapturedStderr();
    }

    // The index list as runs, one per face.
    std::vector<std::vector<int>> faces() const
    {
        std::vector<std::vector<int>> out(1);
        for (int i = 0; i < indices.count(); ++i) {
            if (indices[i] == -1)
                out.emplace_back();
            else
                out.back().push_back(indices[i]);
        }
        out.pop_back();
        return out;
    }
};

} // namespace entitytest

#endif
