// kivoRun: one conversion from start to end. The reader, the drawing, the
// output stream and the converter are made in this order and go in reverse
// order on every path; the output is opened only once the drawing is read,
// so a file that does not parse never creates or truncates it.
#include "app/kivoRun.h"

#include <unistd.h>

#include <cstdio>

#include "app/kivoCommandLine.h"
#include "app/kivoProgress.h"
#include "base/kivoDiagnostics.h"
#include "convert/kivoVrmlConverter.h"
#include "io/kivoReader.h"
#include "model/kivoDrawing.h"

namespace {

// Converts the read drawing into output. A failed write, flush or close of
// the output is reported as "Error writing file: %s\n" with outputName.
int convertDrawing(const kivoCommandLine& settings, kivoDrawing& drawing, FILE* output, const char* outputName,
                   kivoProgress& progress)
{
    bool named = settings.outputPath != nullptr;
    kivoVrmlConverter converter;
    converter.readHeaderSettings(drawing);
    converter.maxError = settings.maxError;
    if (settings.numSubdivisions > 0)
        converter.numSubdivisions = settings.numSubdivisions;
    // without -f solids and wide polylines are always filled
    if (!settings.fillMode)
        converter.fillMode = true;
    if (settings.useLayerColor)
        converter.useLayerColor = true;
    converter.drawAll = settings.drawAll;

    progress.showPhase("converting");
    if (!converter.convert(drawing)) {
        progress.erase();
        kivoDiagnostics::print("Error during conversion\n");
        if (named)
            std::fclose(output);
        return -1;
    }
    progress.showPhase("writing");
    bool written = converter.writeVrml(output, settings.vrml1, settings.flatten2d);
    if (named)
        written = std::fclose(output) == 0 && written;
    else
        written = std::fflush(output) == 0 && !std::ferror(output) && written;
    progress.erase();
    if (!written) {
        kivoDiagnostics::print("Error writing file: %s\n", outputName);
        return -1;
    }
    return 0;
}

} // namespace

int kivoRun(const kivoCommandLine& settings)
{
    kivoReader reader;
    if (!settings.inputPath) {
        if (!reader.openStream(stdin)) {
            kivoDiagnostics::print("Unexpected error opening file from stdin\n");
            return -1;
        }
    } else if (!reader.openFile(settings.inputPath)) {
        kivoDiagnostics::print("Error opening file for reading: %s\n", settings.inputPath);
        return -1;
    }

    // on a terminal, large files show how far the run has come
    kivoProgress progress(settings.inputPath, !settings.outputPath && isatty(STDOUT_FILENO));
    if (progress.isActive())
        reader.setReadProgress(kivoProgress::readCallback, &progress);

    kivoDrawing drawing(false);
    if (!drawing.read(reader)) {
        progress.erase();
        kivoDiagnostics::print("DXF read error in line: %d\n", reader.lineNumber());
        return -1;
    }

    FILE* output = stdout;
    const char* outputName = "stdout";
    if (settings.outputPath) {
        output = std::fopen(settings.outputPath, "wb");
        if (!output) {
            progress.erase();
            kivoDiagnostics::print("Error opening file for writing: %s\n", settings.outputPath);
            return -1;
        }
        outputName = settings.outputPath;
    }
    return convertDrawing(settings, drawing, output, outputName, progress);
}
