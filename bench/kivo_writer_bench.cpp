// kivo_writer_bench FILE [RUNS]: the writing of a scene alone, on 1, 2 and 8
// threads. Reads and converts the drawing as kivo2vrml does by default,
// then for each thread count converts it RUNS times (7) and times only
// writeVrml into /dev/null, printing the fastest time of each count.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "convert/walk/kivoVrmlConverter.h"
#include "io/kivoReader.h"
#include "model/kivoDrawing.h"

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: kivo_writer_bench FILE [RUNS]\n");
        return 2;
    }
    int runs = argc == 3 ? std::atoi(argv[2]) : 7;
    kivoReader reader;
    kivoDrawing drawing(false);
    if (!reader.openFile(argv[1]) || !drawing.read(reader)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    for (int threads : {1, 2, 8}) {
        double fastest = 0;
        for (int run = 0; run < runs; ++run) {
            // the settings of kivo2vrml without options
            kivoVrmlConverter converter;
            converter.readHeaderSettings(drawing);
            converter.fillMode = true;
            converter.setInputSize(reader.bytesTaken());
            converter.threads = threads;
            FILE* out = std::fopen("/dev/null", "wb");
            if (!out || !converter.convert(drawing)) {
                std::fprintf(stderr, "cannot convert %s\n", argv[1]);
                return 1;
            }
            auto start = std::chrono::steady_clock::now();
            bool written = converter.writeVrml(out, true, false) && std::fflush(out) == 0;
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::fclose(out);
            if (!written)
                return 1;
            if (run == 0 || seconds < fastest)
                fastest = seconds;
        }
        std::printf("-j %d  %.3f s\n", threads, fastest);
    }
    return 0;
}
