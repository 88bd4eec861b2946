// kivoGroupMap: how an entity class ties its members to DXF group codes,
// written once per class. The class lists its groups in write order in a
// static template mapGroups(self, map) and derives through kivoMapped, whose
// takeRecord, findRecord, write and clone run that one list with a map that
// takes, finds, writes or copies. Groups that are not a fixed member (arrays,
// child entities) stay in the class's own overrides. INSERT, SPLINE and the
// LAYER table entry keep code of their own; their declarations say why.
#ifndef KIVO_GROUP_MAP_H
#define KIVO_GROUP_MAP_H

#include <cstdint>
#include <cassert>
#include <cstring>

#include "base/kivoVec3d.h"
#include "entities/kivoEntity.h"
#include "io/kivoValue.h"
#include "io/kivoWriter.h"

// The operations a group map lists, chained with || so that a map that
// takes or finds stops at the group that is its code (each returns true
// there; a map that writes, copies or counts runs them all):
//   real(code, member)              a real, always written
//   optionalReal(code, member)      a real, written when not 0
//   int16(code, member)             a 16-bit integer, always written
//   optionalInt16(code, member)     a 16-bit integer, written when not 0
//   int32(code, member)             a 32-bit integer, always written
//   point(code, member)             code, code + 10, code + 20: x, y, z, always written
//   optionalPoint(code, member, given)  a point written when given, which any of its groups sets
//   direction(code, member)         a point written when not exactly (0, 0, 1) (a NaN differs);
//                                   read without its z, z is 0
//   axis(code, member)              a point always written; read without its z, z is 0 (not
//                                   the member's starting z)
//   keptReal(code, member, given, unset)  a real written when it was read or is not unset
//   text(code, member)              a string the class takes itself (found and written here)
//   marker(text)                    100/text: the class's own subclass marker, taken and written here

// The group codes a map names, collected once per class, so that a lookup
// of any other code (the converter asks every LINE for its stored elevation,
// 38) goes to the base classes without running the map: on the one-tenth
// LINE drawing that keeps findRecord at the cost of the hand-written one.
class kivoGroupCodes {
public:
    kivoGroupCodes() : words() {}
    bool has(int groupCode) const
    {
        return groupCode >= 0 && groupCode < LIMIT && (words[groupCode >> 6] >> (groupCode & 63) & 1) != 0;
    }

    // collecting, as a map
    bool real(int groupCode, double) { return add(groupCode); }
    bool optionalReal(int groupCode, double) { return add(groupCode); }
    bool int16(int groupCode, int16_t) { return add(groupCode); }
    bool optionalInt16(int groupCode, int16_t) { return add(groupCode); }
    bool int32(int groupCode, int32_t) { return add(groupCode); }
    bool point(int groupCode, const kivoVec3d&) { return addPoint(groupCode); }
    bool optionalPoint(int groupCode, const kivoVec3d&, bool) { return addPoint(groupCode); }
    bool direction(int groupCode, const kivoVec3d&) { return addPoint(groupCode); }
    bool axis(int groupCode, const kivoVec3d&) { return addPoint(groupCode); }
    bool keptReal(int groupCode, double, bool, double) { return add(groupCode); }
    bool text(int groupCode, const char*) { return add(groupCode); }
    bool marker(const char*) { return add(100); }

private:
    static const int LIMIT = 1072; // the group-code table's range
    bool add(int groupCode)
    {
        assert(groupCode >= 0 && groupCode < LIMIT);
        words[groupCode >> 6] |= uint64_t(1) << (groupCode & 63);
        return false;
    }
    bool addPoint(int groupCode)
    {
        return add(groupCode) || add(groupCode + 10) || add(groupCode + 20);
    }

    uint64_t words[(LIMIT + 63) / 64];
};

// Takes one pair into the member its group code names.
class kivoGroupTaker {
public:
    kivoGroupTaker(kivoEntity& taking, int groupCode, const kivoValue& given)
        : entity(taking), code(groupCode), value(given), tried(nullptr)
    {
    }
    bool real(int groupCode, double& member) { return store(groupCode, member); }
    bool optionalReal(int groupCode, double& member) { return store(groupCode, member); }
    bool int16(int groupCode, int16_t& member)
    {
        if (code != groupCode)
            return false;
        member = value.int16Value;
        return true;
    }
    bool optionalInt16(int groupCode, int16_t& member) { return int16(groupCode, member); }
    bool int32(int groupCode, int32_t& member)
    {
        if (code != groupCode)
            return false;
        member = value.int32Value;
        return true;
    }
    bool point(int groupCode, kivoVec3d& member)
    {
        return store(groupCode, member.x) || store(groupCode + 10, member.y) || store(groupCode + 20, member.z);
    }
    bool axis(int groupCode, kivoVec3d& member)
    {
        // read without its z group, which comes after the x, the vector
        // lies in z = 0, not at the z of 1 it started with
        if (store(groupCode, member.x)) {
            member.z = 0;
            return true;
        }
        return store(groupCode + 10, member.y) || store(groupCode + 20, member.z);
    }
    bool optionalPoint(int groupCode, kivoVec3d& member, bool& given)
    {
        if (!point(groupCode, member))
            return false;
        given = true;
        return true;
    }
    bool direction(int groupCode, kivoVec3d& member) { return axis(groupCode, member); }
    bool keptReal(int groupCode, double& member, bool& given, double)
    {
        if (!store(groupCode, member))
            return false;
        given = true;
        return true;
    }
    template <class Text>
    bool text(int, Text&) { return false; }
    bool marker(const char* text)
    {
        // a marker standing twice (TEXT's) is compared once
        if (code != 100 || text == tried)
            return false;
        tried = text;
        return entity.takeClassMarker(value, text);
    }

private:
    bool store(int groupCode, double& member)
    {
        if (code != groupCode)
            return false;
        member = value.doubleValue;
        return true;
    }

    kivoEntity& entity;
    int code;
    const kivoValue& value;
    const char* tried; // the last marker compared
};

// Answers findRecord for a member group (index ignored).
class kivoGroupFinder {
public:
    kivoGroupFinder(int groupCode, kivoValue& answer) : code(groupCode), out(answer) {}
    bool real(int groupCode, const double& member) { return deliver(groupCode, member); }
    bool optionalReal(int groupCode, const double& member) { return deliver(groupCode, member); }
    bool int16(int groupCode, const int16_t& member)
    {
        if (code != groupCode)
            return false;
        out.int16Value = member;
        return true;
    }
    bool optionalInt16(int groupCode, const int16_t& member) { return int16(groupCode, member); }
    bool int32(int groupCode, const int32_t& member)
    {
        if (code != groupCode)
            return false;
        out.int32Value = member;
        return true;
    }
    bool point(int groupCode, const kivoVec3d& member)
    {
        return deliver(groupCode, member.x) || deliver(groupCode + 10, member.y) ||
               deliver(groupCode + 20, member.z);
    }
    bool optionalPoint(int groupCode, const kivoVec3d& member, bool) { return point(groupCode, member); }
    bool direction(int groupCode, const kivoVec3d& member) { return point(groupCode, member); }
    bool axis(int groupCode, const kivoVec3d& member) { return point(groupCode, member); }
    bool keptReal(int groupCode, const double& member, bool, double) { return deliver(groupCode, member); }
    bool text(int groupCode, const char* member)
    {
        // a text that was never given is not found (and not looked for further)
        if (code != groupCode || !member)
            return false;
        out.stringValue = member;
        return true;
    }
    bool marker(const char*) { return false; }

private:
    bool deliver(int groupCode, const double& member)
    {
        if (code != groupCode)
            return false;
        out.doubleValue = member;
        return true;
    }

    int code;
    kivoValue& out;
};

// Writes the member groups in the map's order. Reals through writeDouble,
// integers through writeInt16 and writeInt32; the writer remembers a failure.
class kivoGroupWriter {
public:
    explicit kivoGroupWriter(kivoWriter& target) : writer(target) {}
    bool real(int groupCode, double member)
    {
        writer.writeGroupCode(groupCode);
        writer.writeDouble(member);
        return false;
    }
    bool optionalReal(int groupCode, double member) { return member != 0 && real(groupCode, member); }
    bool int16(int groupCode, int16_t member)
    {
        writer.writeGroupCode(groupCode);
        writer.writeInt16(member);
        return false;
    }
    bool optionalInt16(int groupCode, int16_t member) { return member != 0 && int16(groupCode, member); }
    bool int32(int groupCode, int32_t member)
    {
        writer.writeGroupCode(groupCode);
        writer.writeInt32(member);
        return false;
    }
    bool point(int groupCode, const kivoVec3d& member)
    {
        real(groupCode, member.x);
        real(groupCode + 10, member.y);
        return real(groupCode + 20, member.z);
    }
    bool optionalPoint(int groupCode, const kivoVec3d& member, bool given) { return given && point(groupCode, member); }
    bool direction(int groupCode, const kivoVec3d& member)
    {
        return !(member.x == 0 && member.y == 0 && member.z == 1) && point(groupCode, member);
    }
    bool axis(int groupCode, const kivoVec3d& member) { return point(groupCode, member); }
    bool keptReal(int groupCode, double member, bool given, double unset)
    {
        // a group the file did not hold is not made up (a NaN is not unset)
        return (given || !(member == unset)) && real(groupCode, member);
    }
    bool text(int groupCode, const char* member)
    {
        writer.writeGroupCode(groupCode);
        writer.writeString(member ? member : "");
        return false;
    }
    bool marker(const char* text)
    {
        writer.writeGroupCode(100);
        writer.writeString(text);
        return false;
    }

private:
    kivoWriter& writer;
};

// Copies the members of one object into another of the same class: the
// source's map is run first to gather where each member is, then the
// target's to assign them in the same order. Texts are the class's to copy
// (they need the target's arena).
class kivoGroupCopier {
public:
    kivoGroupCopier() : count(0), next(0) {}

    // gathering, on the source
    bool real(int, const double& member) { return gather(&member); }
    bool optionalReal(int, const double& member) { return gather(&member); }
    bool int16(int, const int16_t& member) { return gather(&member); }
    bool optionalInt16(int, const int16_t& member) { return gather(&member); }
    bool int32(int, const int32_t& member) { return gather(&member); }
    bool point(int, const kivoVec3d& member) { return gather(&member); }
    bool optionalPoint(int, const kivoVec3d& member, const bool& given) { return gather(&member) || gather(&given); }
    bool direction(int, const kivoVec3d& member) { return gather(&member); }
    bool axis(int, const kivoVec3d& member) { return gather(&member); }
    bool keptReal(int, const double& member, const bool& given, double) { return gather(&member) || gather(&given); }
    bool text(int, const char* const&) { return false; }
    bool marker(const char*) { return false; }

    // Runs the target's map after the source's: assigns each member.
    class Assigner {
    public:
        explicit Assigner(kivoGroupCopier& source) : copier(source) {}
        bool real(int, double& member) { return copier.assign(member); }
        bool optionalReal(int, double& member) { return copier.assign(member); }
        bool int16(int, int16_t& member) { return copier.assign(member); }
        bool optionalInt16(int, int16_t& member) { return copier.assign(member); }
        bool int32(int, int32_t& member) { return copier.assign(member); }
        bool point(int, kivoVec3d& member) { return copier.assign(member); }
        bool optionalPoint(int, kivoVec3d& member, bool& given) { return copier.assign(member) || copier.assign(given); }
        bool direction(int, kivoVec3d& member) { return copier.assign(member); }
        bool axis(int, kivoVec3d& member) { return copier.assign(member); }
        bool keptReal(int, double& member, bool& given, double) { return copier.assign(member) || copier.assign(given); }
        template <class Text>
        bool text(int, Text&) { return false; }
        bool marker(const char*) { return false; }

    private:
        kivoGroupCopier& copier;
    };

private:
    static const int MAX_MEMBERS = 32;
    bool gather(const void* member)
    {
        assert(count < MAX_MEMBERS && "a group map longer than kivoGroupCopier holds");
        members[count++] = member;
        return false;
    }
    template <class T>
    bool assign(T& member)
    {
        assert(next < count);
        member = *static_cast<const T*>(members[next++]);
        return false;
    }

    const void* members[MAX_MEMBERS];
    int count;
    int next;
};

// The base of an entity class described by a group map: Derived::mapGroups
// lists its groups (returning what the chain of its operations gives); Base is the class it derives from (kivoEntity,
// kivoExtrusionEntity, kivoFaceEntity, ...). A class that needs more (a
// derived value, a text, arrays) overrides the operation and calls this one.
template <class Derived, class Base>
class kivoMapped : public Base {
public:
    // The member groups first, then the base's (common groups, stored records).
    bool takeRecord(int groupCode, const kivoValue& value, kivoArena* arena) override
    {
        kivoGroupTaker taker(*this, groupCode, value);
        return Derived::mapGroups(static_cast<Derived&>(*this), taker) || Base::takeRecord(groupCode, value, arena);
    }
    bool findRecord(int groupCode, kivoValue& out, int index) const override
    {
        kivoGroupFinder finder(groupCode, out);
        return (mappedCodes.has(groupCode) && Derived::mapGroups(static_cast<const Derived&>(*this), finder)) ||
               Base::findRecord(groupCode, out, index);
    }
    // Nothing when DELETED; else the common groups, the member groups in the
    // map's order, then the stored records (whose result it is, with the
    // common groups').
    bool write(kivoWriter& writer) const override
    {
        if (this->isDeleted())
            return true;
        bool common = this->writeEntityData(writer);
        writeMembers(writer);
        return this->writeStoredRecords(writer) && common;
    }
    // A new Derived in the target drawing with the same members, records,
    // layer (by name), flags and colour; null on failure or without a drawing.
    kivoEntity* clone(kivoDrawing* targetDrawing) const override
    {
        kivoArena* targetArena = drawingArena(targetDrawing);
        Derived* copy = targetDrawing ? new (targetArena) Derived() : nullptr;
        if (!copy)
            return nullptr;
        copyMembers(*copy);
        return this->finishCopy(copy, targetDrawing);
    }

protected:
    // The codes of Derived's map, collected before main from a default
    // object: a plain table, so that a lookup pays no guard.
    static const kivoGroupCodes mappedCodes;
    static kivoGroupCodes collectCodes()
    {
        const Derived prototype;
        kivoGroupCodes codes;
        Derived::mapGroups(prototype, codes);
        return codes;
    }
    void writeMembers(kivoWriter& writer) const
    {
        kivoGroupWriter groups(writer);
        Derived::mapGroups(static_cast<const Derived&>(*this), groups);
    }
    void copyMembers(Derived& target) const
    {
        kivoGroupCopier copier;
        Derived::mapGroups(static_cast<const Derived&>(*this), copier);
        kivoGroupCopier::Assigner assigner(copier);
        Derived::mapGroups(target, assigner);
    }
};

template <class Derived, class Base>
const kivoGroupCodes kivoMapped<Derived, Base>::mappedCodes = kivoMapped<Derived, Base>::collectCodes();

// The base of an entity class whose groups all stay stored records and are
// written back as read, digit for digit: groups that repeat, nest or stand
// in whatever order their writer chose, which a list of members would
// reorder. Its map is empty; the class reads its groups through
// kivoRecordCursor. Base is the class it derives from (kivoEntity, or a
// base that shares the readers of its groups).
template <class Derived, class Base = kivoEntity>
class kivoRecordMapped : public kivoMapped<Derived, Base> {
public:
    template <class Self, class Map>
    static bool mapGroups(Self&, Map&)
    {
        return false;
    }
};

// The thickness (39) and extrusion direction (210/220/230) groups of a class
// that has the members thickness and extrusionDir (the planar entities, SOLID).
template <class Self, class Map>
bool mapExtrusion(Self& self, Map& map)
{
    return map.optionalReal(39, self.thickness) || map.direction(210, self.extrusionDir);
}

#endif
