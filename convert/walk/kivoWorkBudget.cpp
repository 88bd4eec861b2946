// kivoWorkBudget: the limits of one conversion and the checks against them.
#include "convert/walk/kivoWorkBudget.h"

#include <unistd.h>

#include "base/kivoDiagnostics.h"

// Two ceilings, one for steps and one for geometry items, are derived from the input size or from
// explicit settings, and running counters are compared with them. Each setter recomputes both
// ceilings at once but leaves the counters alone, while start() also zeroes the counters and
// clears the stop. The inline holds() compares the sums and calls report() only when one is past
// its ceiling or the budget has already stopped.
kivoWorkBudget::kivoWorkBudget()
    : inputSize(0), geometryLimitSet(0), expansionLimitSet(0), geometryItemLimit(0), expansionItemLimit(0), visits(0),
      work(0), curveWork(0), sceneItems(0), extraItems(0), stopped(false)
{
    start();
}

void kivoWorkBudget::setInputSize(long long bytes)
{
    inputSize = bytes;
    applyLimits();
}

void kivoWorkBudget::setGeometryLimit(long long bytes)
{
    geometryLimitSet = bytes;
    applyLimits();
}

void kivoWorkBudget::setExpansionLimit(long long visitCount)
{
    expansionLimitSet = visitCount;
    applyLimits();
}

long long kivoWorkBudget::expansionLimit() const
{
    if (expansionLimitSet > 0)
        return expansionLimitSet;
    return EXPANSION_FLOOR + inputSize;
}

long long kivoWorkBudget::geometryLimit() const
{
    if (geometryLimitSet > 0)
        return geometryLimitSet;
    // at most half of the machine's memory, whatever the input's size
    long long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    // When sysconf cannot tell the memory size, the ceiling is the floor itself, so the limit is
    // 256 MB for any input.
    long long ceiling = pages > 0 && pageSize > 0 ? pages / 2 * pageSize : GEOMETRY_FLOOR;
    // Comparing by division keeps inputSize * GEOMETRY_PER_BYTE from overflowing. With 8 GB of
    // memory the ceiling is 4096 MB and the turning point (4096 - 256) / 512 = 7.5 MB of input; 1
    // MB of input gives 256 + 512 = 768 MB.
    long long grown = inputSize < (ceiling - GEOMETRY_FLOOR) / GEOMETRY_PER_BYTE
                          ? GEOMETRY_FLOOR + inputSize * GEOMETRY_PER_BYTE
                          : ceiling;
    return grown < ceiling ? grown : ceiling;
}

void kivoWorkBudget::applyLimits()
{
    geometryItemLimit = geometryLimit() / GEOMETRY_ITEM_BYTES;
    expansionItemLimit = expansionLimit();
}

void kivoWorkBudget::start()
{
    applyLimits();
    visits = 0;
    work = 0;
    curveWork = 0;
    sceneItems = 0;
    extraItems = 0;
    stopped = false;
}

bool kivoWorkBudget::report()
{
    if (stopped)
        return false;
    // The sums grow from test to test, so the message names the first kind of work that takes the
    // total past the limit.
    if (visits > expansionItemLimit) {
        kivoDiagnostics::print("Conversion stopped: block references expand to more than %lld entities\n",
                               expansionItemLimit);
    } else if (visits + work > expansionItemLimit) {
        kivoDiagnostics::print("Conversion stopped: the drawing expands to more than %lld entities and hatch steps\n",
                               expansionItemLimit);
    } else if (expansionUsed() > expansionItemLimit) {
        kivoDiagnostics::print("Conversion stopped: the drawing takes more than %lld steps of work\n",
                               expansionItemLimit);
    } else if (geometryItems() > geometryItemLimit) {
        kivoDiagnostics::print("Conversion stopped: the geometry needs more than %lld MB of memory\n",
                               geometryItemLimit * GEOMETRY_ITEM_BYTES >> 20);
    } else {
        return true;
    }
    stopped = true;
    return false;
}
