// kivo_reader_bench FILE: reads every group code and value of a DXF file
// through kivoReader (readGroupCode, then readValue) and prints only the
// number of pairs, so that the read can be timed as a whole process.
#include <cstdio>

#include "io/kivoReader.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kivo_reader_bench FILE\n");
        return 2;
    }
    kivoReader reader;
    if (!reader.openFile(argv[1])) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    long long pairs = 0;
    int code = 0;
    kivoValue value;
    while (reader.readGroupCode(code)) {
        if (!reader.readValue(code, value)) {
            std::fprintf(stderr, "DXF read error in line: %d\n", reader.lineNumber());
            return 1;
        }
        ++pairs;
    }
    std::printf("%lld\n", pairs);
    return 0;
}
