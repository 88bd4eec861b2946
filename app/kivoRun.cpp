// kivoRun: one conversion from start to end. The reader, the drawing, the
// output stream and the converter are made in this order and go in reverse
// order on every path; the output is opened only once the drawing is read,
// so a file that does not parse never creates or truncates it, and a named
// file is replaced only by a complete scene (kivoOutputFile).
#include "app/kivoRun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "app/kivoCommandLine.h"
#include "app/kivoConversionSetup.h"
#include "app/kivoForeignInput.h"
#include "app/kivoOutputFile.h"
#include "app/kivoProgress.h"
#include "app/kivoReadingConversion.h"
#include "base/kivoDiagnostics.h"
#include "base/kivoVec3d.h"
#include "convert/walk/kivoVrmlConverter.h"
#include "io/kivoReader.h"
#include "model/kivoDrawing.h"

namespace {

// The copies of one message a run prints before it leaves the rest out.
const long long REPEATED_MESSAGES = 100;

// The converted scene in the format of settings. A glTF asset names the
// drawing's file, without its folders, in its extras.
bool writeScene(const kivoCommandLine& settings, kivoVrmlConverter& converter, FILE* output)
{
    const char* source = nullptr;
    if (settings.inputPath) {
        const char* slash = std::strrchr(settings.inputPath, '/');
        source = slash ? slash + 1 : settings.inputPath;
    }
    switch (settings.format) {
    case kivoCommandLine::X3D: return converter.writeX3d(output, settings.flatten2d);
    case kivoCommandLine::GLTF: return converter.writeGltf(output, false, settings.flatten2d, source);
    case kivoCommandLine::GLB: return converter.writeGltf(output, true, settings.flatten2d, source);
    case kivoCommandLine::VRML: break;
    }
    return converter.writeVrml(output, settings.vrml1, settings.flatten2d);
}

// Writes the converted scene into output, a named file when namedOutput is
// given, else standard output; converted false (the conversion failed) reports
// "Error during conversion\n" instead. A failed write, flush, close or rename
// of the output is reported as "Error writing file: %s\n" with outputName.
int writeConverted(const kivoCommandLine& settings, kivoVrmlConverter& converter, bool converted, FILE* output,
                   kivoOutputFile* namedOutput, const char* outputName, kivoProgress& progress)
{
    if (!converted) {
        progress.erase();
        kivoDiagnostics::print("Error during conversion\n");
        if (namedOutput)
            namedOutput->discard();
        return -1;
    }
    progress.showPhase("writing");
    bool written = writeScene(settings, converter, output);
    if (!namedOutput)
        written = std::fflush(output) == 0 && !std::ferror(output) && written;
    else if (written)
        written = namedOutput->commit();
    else
        namedOutput->discard();
    progress.erase();
    if (!written) {
        kivoDiagnostics::print("Error writing file: %s\n", outputName);
        return -1;
    }
    return 0;
}

// True when outputPath names the file the input comes from (inputPath, or
// standard input when it is null): the same device and inode, whatever
// links or spelling lead there.
bool outputIsInput(const char* inputPath, const char* outputPath)
{
    struct stat input, output;
    bool known = inputPath ? stat(inputPath, &input) == 0 : fstat(STDIN_FILENO, &input) == 0;
    return known && stat(outputPath, &output) == 0 && input.st_dev == output.st_dev && input.st_ino == output.st_ino;
}

// The drawing of a run that ends the process, left to the process's end:
// releasing a model of millions of small blocks one by one costs a twentieth
// of the run (the LINE drawing), for memory the exit gives back at once. Held
// here, it stays reachable, so that a leak checker sees no lost block.
kivoDrawing* drawingLeftToExit = nullptr;

// Deletes drawing, or keeps it in drawingLeftToExit when the process ends
// after the run.
void letGo(kivoDrawing* drawing, bool endsProcess)
{
    if (endsProcess && drawingLeftToExit == nullptr)
        drawingLeftToExit = drawing;
    else
        delete drawing;
}

// The status of a run that converted while reading a drawing whose order
// asks for reading it first, or (-a) around another local origin than the
// drawing's: the run is made again, around the drawing's origin or without
// converting while reading.
const int READ_AGAIN = 1;

// The size of the input when the conversion can run as the input is read
// (a regular file; a pipe cannot be read a second time should its drawing
// need it), else -1.
long long sizeToConvertWhileReading(const kivoCommandLine& settings)
{
    struct stat input;
    if (!settings.inputPath || stat(settings.inputPath, &input) != 0 || !S_ISREG(input.st_mode))
        return -1;
    return static_cast<long long>(input.st_size);
}

// The run proper, converting while reading when whileReading, -a around
// origin; after READ_AGAIN origin is the drawing's own where only it
// differed. kivoRun adds what holds for all of it.
int runDrawing(const kivoCommandLine& settings, bool mayShowProgress, bool whileReading, kivoVec3d& origin,
               kivoReader& reader, kivoDrawing& drawing)
{
    if (!settings.inputPath) {
        // no drawing can be typed at a terminal: say how to give one
        if (isatty(STDIN_FILENO)) {
            kivoCommandLine::printUsage(settings.commandName);
            return -1;
        }
        if (!reader.openStream(stdin)) {
            kivoDiagnostics::print("Unexpected error opening file from stdin\n");
            return -1;
        }
    } else if (!reader.openFile(settings.inputPath)) {
        kivoDiagnostics::print("Error opening file for reading: %s\n", settings.inputPath);
        return -1;
    }
    if (settings.outputPath && outputIsInput(settings.inputPath, settings.outputPath)) {
        kivoDiagnostics::print("Output file is the input file: %s\n", settings.outputPath);
        return -1;
    }

    // on a terminal, large files show how far the run has come
    kivoProgress progress(mayShowProgress ? settings.inputPath : nullptr,
                          !settings.outputPath && isatty(STDOUT_FILENO));
    if (progress.isActive())
        reader.setReadProgress(kivoProgress::readCallback, &progress);

    setUpDrawing(settings, drawing);
    kivoVrmlConverter converter;
    long long fileSize = whileReading ? sizeToConvertWhileReading(settings) : -1;
    kivoReadingConversion reading(settings, drawing, converter, fileSize, origin);
    if (fileSize >= 0) {
        // the messages of the read come out before those of the conversion,
        // as when the whole drawing is read first
        drawing.entitySink = &reading;
        kivoDiagnostics::holdMessages(kivoReadingConversion::READ_MESSAGES);
    }
    bool read = drawing.read(reader);
    drawing.entitySink = nullptr;
    kivoDiagnostics::holdMessages(-1);
    if (fileSize >= 0 && read && !reading.holdsFor(reader, origin)) {
        // the second read says all again
        kivoDiagnostics::dropHeld();
        progress.erase();
        return READ_AGAIN;
    }
    kivoDiagnostics::deliverHeld(kivoReadingConversion::READ_MESSAGES);
    if (!read) {
        kivoDiagnostics::dropHeld();
        progress.erase();
        kivoDiagnostics::print("DXF read error in line: %d\n", reader.lineNumber());
        explainForeignInput(reader);
        return -1;
    }

    kivoOutputFile output;
    if (settings.outputPath && !output.open(settings.outputPath)) {
        kivoDiagnostics::dropHeld();
        progress.erase();
        kivoDiagnostics::print("Error opening file for writing: %s\n", settings.outputPath);
        return -1;
    }
    progress.showPhase("converting");
    bool converted = false;
    if (fileSize >= 0) {
        // what the read converted said first, then what it kept
        kivoDiagnostics::deliverHeld(kivoReadingConversion::CONVERSION_MESSAGES);
        kivoDiagnostics::dropHeld();
        converted = reading.finish(reader.bytesTaken());
    } else {
        setUpConverter(settings, drawing, reader.bytesTaken(), converter);
        converted = converter.convert(drawing);
    }
    if (!settings.outputPath)
        return writeConverted(settings, converter, converted, stdout, nullptr, "stdout", progress);
    return writeConverted(settings, converter, converted, output.stream(), &output, settings.outputPath, progress);
}

int runConversion(const kivoCommandLine& settings, bool mayShowProgress, bool endsProcess)
{
    // -a converts while reading around 0 first; a drawing whose entities
    // give it a local origin is converted while read a second time around
    // that origin, and read a last time, converted after, should its origin
    // differ once more (its file changed) or its order ask for it
    bool whileReading = true, readAgain = false;
    kivoVec3d origin;
    for (;;) {
        kivoReader reader;
        kivoDrawing* drawing = new kivoDrawing(false);
        kivoVec3d drawnAround = origin;
        int status = runDrawing(settings, mayShowProgress, whileReading, origin, reader, *drawing);
        if (status == READ_AGAIN) {
            delete drawing;
            if (readAgain || origin == drawnAround)
                whileReading = false;
            readAgain = true;
            continue;
        }
        letGo(drawing, endsProcess);
        return status;
    }
}

} // namespace

int kivoRun(const kivoCommandLine& settings, bool mayShowProgress, bool endsProcess)
{
    // a file-size limit (ulimit -f) makes a write fail, which the run
    // reports, instead of ending the process with part of a file written
    std::signal(SIGXFSZ, SIG_IGN);
    // a flood of one message stops at its hundredth copy; what was left
    // out is counted at the end
    kivoDiagnostics::setRepeatLimit(REPEATED_MESSAGES);
    int status = runConversion(settings, mayShowProgress, endsProcess);
    kivoDiagnostics::reportLeftOut();
    kivoDiagnostics::setRepeatLimit(0);
    return status;
}
