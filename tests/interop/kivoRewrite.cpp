// kivo_rewrite: reads a DXF drawing (ASCII or binary) with the library and
// writes it back as ASCII DXF with kivoDrawing::write, the way a program
// that opens, edits and saves drawings does. Used by ezdxf_roundtrip.py.
//
// Usage: kivo_rewrite [-arena] in.dxf out.dxf
// Exit status 0 when the drawing was read and written, 1 otherwise.
#include <cstdio>
#include <cstring>

#include "io/kivoReader.h"
#include "io/kivoWriter.h"
#include "model/kivoDrawing.h"

int main(int argc, char** argv)
{
    bool useArena = argc > 1 && std::strcmp(argv[1], "-arena") == 0;
    int first = useArena ? 2 : 1;
    if (argc != first + 2) {
        std::fprintf(stderr, "usage: kivo_rewrite [-arena] in.dxf out.dxf\n");
        return 1;
    }
    kivoReader reader;
    kivoDrawing drawing(useArena);
    if (!reader.openFile(argv[first]) || !drawing.read(reader)) {
        std::fprintf(stderr, "kivo_rewrite: cannot read %s (line %d)\n", argv[first], reader.lineNumber());
        return 1;
    }
    FILE* out = std::fopen(argv[first + 1], "wb");
    if (!out) {
        std::fprintf(stderr, "kivo_rewrite: cannot open %s\n", argv[first + 1]);
        return 1;
    }
    kivoWriter writer(out);
    bool written = drawing.write(writer);
    bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "kivo_rewrite: cannot write %s\n", argv[first + 1]);
        return 1;
    }
    return 0;
}
