// countEntities: reads one DXF file with the installed kivo library, walks
// its ENTITIES section with block references expanded and prints how many
// entities of each class it met, one "<classId> <name> <count>" line each.
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include <kivo/entities/kivoEntity.h>
#include <kivo/io/kivoReader.h>
#include <kivo/kivoVersion.h>
#include <kivo/model/kivoDrawing.h>

static_assert(KIVO_VERSION_MAJOR == 0 && KIVO_VERSION_MINOR >= 1, "countEntities is written for kivo 0.1");

namespace {

// class id and DXF name (unknown entities share one id) -> count
typedef std::map<std::pair<int, std::string>, int> ClassCounts;

bool countEntity(const kivoTraversalState& state, kivoEntity* entity, void* userData)
{
    (void)state;
    ClassCounts& counts = *static_cast<ClassCounts*>(userData);
    ++counts[std::make_pair(entity->classId(), std::string(entity->entityName()))];
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s file.dxf\n", argv[0]);
        return 2;
    }
    kivoReader reader;
    if (!reader.openFile(argv[1])) {
        std::fprintf(stderr, "Error opening file for reading: %s\n", argv[1]);
        return 1;
    }
    kivoDrawing drawing(false);
    if (!drawing.read(reader)) {
        std::fprintf(stderr, "DXF read error in line: %d\n", reader.lineNumber());
        return 1;
    }
    ClassCounts counts;
    drawing.traverseEntities(countEntity, &counts, false, true, true);
    for (const auto& entry : counts)
        std::printf("%d %s %d\n", entry.first.first, entry.first.second.c_str(), entry.second);
    return 0;
}
