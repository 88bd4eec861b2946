// kivoSpline: SPLINE entities. Each array is created at the first value of
// its kind with the count read so far, filled in arrival order, and never
// resized; values beyond it, or before a positive count, are dropped.
#include "entities/kivoSpline.h"

#include <cstdint>
#include <cstdio>

#include "base/kivoDiagnostics.h"
#include "entities/kivoGroupMap.h"
#include "io/kivoWriter.h"
#include "model/kivoDrawing.h"

namespace {

// A count that is 0 or negative holds no values.
int16_t usableCount(int16_t count)
{
    return count > 0 ? count : 0;
}

// Moves a read-progress index on, without wrapping past the 16-bit range.
void advance(int16_t& index)
{
    if (index < INT16_MAX)
        ++index;
}

template <class T>
T* newArray(int entries, kivoArena* arena)
{
    return static_cast<T*>(kivoAllocArray(sizeof(T) * static_cast<size_t>(entries), arena));
}

template <class T>
T* copyArray(const T* source, int entries, kivoArena* arena)
{
    T* copy = newArray<T>(entries, arena);
    if (copy) {
        for (int i = 0; i < entries; ++i)
            copy[i] = source[i];
    }
    return copy;
}

int held(const void* array, int16_t count, int16_t capacity)
{
    if (!array)
        return 0;
    int n = usableCount(count);
    return n < capacity ? n : capacity;
}

// The count a write gives for an array of capacity entries: the count held,
// unless it was raised after the array was made (a drawing with two 73
// groups), when only the values the array holds are written and counted, so
// that the text read back makes the same array and writes the same text.
int16_t writtenCount(const void* array, int16_t count, int16_t capacity)
{
    return array && count > capacity ? capacity : count;
}

void writePoints(kivoWriter& writer, const kivoVec3d* points, int count, int firstCode)
{
    for (int i = 0; i < count; ++i)
        kivoGroupWriter(writer).point(firstCode, points[i]);
}

// A copy of an array (when it exists) into the target; false when the copy
// could not be allocated.
template <class T>
bool copyInto(const T* source, int16_t capacity, T*& target, int16_t& targetCapacity, kivoArena* arena)
{
    if (!source)
        return true;
    target = copyArray(source, capacity, arena);
    targetCapacity = capacity;
    return target != nullptr;
}

} // namespace

kivoSpline::kivoSpline()
    : flags(8), degree(3), numKnots(0), numControlPoints(0), numFitPoints(0), knotTolerance(1e-7),
      fitTolerance(1e-10), controlTolerance(1e-7), knots(nullptr), weights(nullptr), controlPoints(nullptr),
      fitPoints(nullptr), knotIndex(0), fitIndex(0), controlIndex(0), weightIndex(0), knotCapacity(0),
      weightCapacity(0), controlCapacity(0), fitCapacity(0), arena(nullptr)
{
}

kivoSpline::~kivoSpline()
{
    kivoFreeArray(knots, arena);
    kivoFreeArray(weights, arena);
    kivoFreeArray(controlPoints, arena);
    kivoFreeArray(fitPoints, arena);
}

int kivoSpline::knotsHeld() const
{
    return held(knots, numKnots, knotCapacity);
}

int kivoSpline::controlPointsHeld() const
{
    return held(controlPoints, numControlPoints, controlCapacity);
}

int kivoSpline::fitPointsHeld() const
{
    return held(fitPoints, numFitPoints, fitCapacity);
}

// The 73 a write gives: weights and control points share it, so the smaller
// of their arrays bounds it.
static int16_t writtenControls(const kivoSpline& spline)
{
    int16_t points = writtenCount(spline.controlPoints, spline.numControlPoints, spline.controlCapacity);
    return writtenCount(spline.weights, points, spline.weightCapacity);
}

bool kivoSpline::writesWeights() const
{
    int n = held(weights, writtenControls(*this), weightCapacity);
    for (int i = 0; i < n; ++i) {
        if (weights[i] != 1)
            return true;
    }
    return false;
}

bool kivoSpline::findRecord(int groupCode, kivoValue& out, int index) const
{
    switch (groupCode) {
    case 70: out.int16Value = flags; return true;
    case 71: out.int16Value = degree; return true;
    case 72: out.int16Value = numKnots; return true;
    case 73: out.int16Value = numControlPoints; return true;
    case 74: out.int16Value = numFitPoints; return true;
    case 42: out.doubleValue = knotTolerance; return true;
    case 43: out.doubleValue = controlTolerance; return true;
    case 44: out.doubleValue = fitTolerance; return true;
    case 10: case 20: case 30:
        if (!controlPoints || index < 0 || index >= controlCapacity)
            return false;
        out.doubleValue = groupCode == 10 ? controlPoints[index].x
                        : groupCode == 20 ? controlPoints[index].y : controlPoints[index].z;
        return true;
    case 11: case 21: case 31:
        if (!fitPoints || index < 0 || index >= fitCapacity)
            return false;
        out.doubleValue = groupCode == 11 ? fitPoints[index].x
                        : groupCode == 21 ? fitPoints[index].y : fitPoints[index].z;
        return true;
    case 40:
        if (!knots || index < 0 || index >= knotCapacity)
            return false;
        out.doubleValue = knots[index];
        return true;
    case 41:
        // Without weights every control point weighs 1.
        if (!weights || numControlPoints == 0) {
            out.doubleValue = 1;
            return true;
        }
        if (index < 0 || index >= weightCapacity)
            return false;
        out.doubleValue = weights[index];
        return true;
    default:
        return kivoEntity::findRecord(groupCode, out, index);
    }
}

template <class T>
T* kivoSpline::fillSlot(T*& array, int16_t& index, int16_t& capacity, int16_t count, kivoArena* valueArena)
{
    count = usableCount(count);
    if (!array && count > 0) {
        array = newArray<T>(count, valueArena);
        if (array) {
            for (int i = 0; i < count; ++i)
                array[i] = T();
            arena = valueArena;
            capacity = count;
            index = 0;
        }
    }
    if (array && index < capacity && index < count)
        return &array[index];
    return nullptr;
}

bool kivoSpline::takeRecord(int groupCode, const kivoValue& value, kivoArena* valueArena)
{
    switch (groupCode) {
    case 70: flags = value.int16Value; return true;
    case 71: degree = value.int16Value; return true;
    case 72: numKnots = value.int16Value; return true;
    case 73: numControlPoints = value.int16Value; return true;
    case 74: numFitPoints = value.int16Value; return true;
    case 42: knotTolerance = value.doubleValue; return true;
    case 43: controlTolerance = value.doubleValue; return true;
    case 44: fitTolerance = value.doubleValue; return true;
    // The array values fill the slot of the entry being read, if any; a
    // point ends with its z value, whatever order x and y came in.
    case 40:
        if (double* knot = fillSlot(knots, knotIndex, knotCapacity, numKnots, valueArena))
            *knot = value.doubleValue;
        advance(knotIndex);
        return true;
    case 41:
        if (double* weight = fillSlot(weights, weightIndex, weightCapacity, numControlPoints, valueArena))
            *weight = value.doubleValue;
        advance(weightIndex);
        return true;
    case 10: case 20: case 30:
        if (kivoVec3d* point = fillSlot(controlPoints, controlIndex, controlCapacity, numControlPoints, valueArena))
            kivoGroupTaker(*this, groupCode, value).point(10, *point);
        if (groupCode == 30)
            advance(controlIndex);
        return true;
    case 11: case 21: case 31:
        if (kivoVec3d* point = fillSlot(fitPoints, fitIndex, fitCapacity, numFitPoints, valueArena))
            kivoGroupTaker(*this, groupCode, value).point(11, *point);
        if (groupCode == 31)
            advance(fitIndex);
        return true;
    default:
        return kivoEntity::takeRecord(groupCode, value, valueArena);
    }
}

bool kivoSpline::write(kivoWriter& writer) const
{
    writeEntityData(writer);
    // The stored records (normal, tangents, markers) come right after the
    // common groups, before the spline's own.
    bool result = writeStoredRecords(writer);
    writer.writeGroupCode(70);
    writer.writeInt16(flags);
    writer.writeGroupCode(71);
    writer.writeInt16(degree);
    int16_t controls = writtenControls(*this);
    writer.writeGroupCode(72);
    writer.writeInt16(writtenCount(knots, numKnots, knotCapacity));
    writer.writeGroupCode(73);
    writer.writeInt16(controls);
    writer.writeGroupCode(74);
    writer.writeInt16(writtenCount(fitPoints, numFitPoints, fitCapacity));
    writer.writeGroupCode(42);
    writer.writeDouble(knotTolerance);
    writer.writeGroupCode(43);
    writer.writeDouble(controlTolerance);
    if (numFitPoints != 0) {
        writer.writeGroupCode(44);
        writer.writeDouble(fitTolerance);
    }
    int knotCount = knotsHeld();
    for (int i = 0; i < knotCount; ++i) {
        writer.writeGroupCode(40);
        writer.writeDouble(knots[i]);
    }
    if (writesWeights()) {
        int weightCount = held(weights, controls, weightCapacity);
        for (int i = 0; i < weightCount; ++i) {
            writer.writeGroupCode(41);
            writer.writeDouble(weights[i]);
        }
    }
    writePoints(writer, controlPoints, held(controlPoints, controls, controlCapacity), 10);
    writePoints(writer, fitPoints, fitPointsHeld(), 11);
    return result;
}

kivoEntity* kivoSpline::clone(kivoDrawing* targetDrawing) const
{
    if (!targetDrawing)
        return nullptr; // no drawing to own the copy
    kivoArena* targetArena = targetDrawing->arena();
    kivoSpline* copy = new (targetArena) kivoSpline();
    if (!copy || !finishCopy(copy, targetDrawing))
        return nullptr;
    copy->flags = flags;
    copy->degree = degree;
    copy->numKnots = numKnots;
    copy->numControlPoints = numControlPoints;
    copy->numFitPoints = numFitPoints;
    copy->knotTolerance = knotTolerance;
    copy->fitTolerance = fitTolerance;
    copy->controlTolerance = controlTolerance;
    copy->arena = targetArena;
    bool copied = copyInto(knots, knotCapacity, copy->knots, copy->knotCapacity, targetArena) &&
                  copyInto(weights, weightCapacity, copy->weights, copy->weightCapacity, targetArena) &&
                  copyInto(controlPoints, controlCapacity, copy->controlPoints, copy->controlCapacity, targetArena) &&
                  copyInto(fitPoints, fitCapacity, copy->fitPoints, copy->fitCapacity, targetArena);
    if (!copied) {
        destroyEntity(copy, targetArena);
        return nullptr;
    }
    return copy;
}

void kivoSpline::print() const
{
    kivoDiagnostics::print("SPLINE:\n");
}
