// kivoBatch: worker threads take the drawings in command-line order from a
// shared counter and convert each with kivoRun, its messages gathered in a
// buffer of its own (the diagnostics' sink is each thread's own); the main
// thread prints each drawing's buffer once it and every drawing before it
// are done, so the messages read the same however the threads ran.
#include "app/kivoBatch.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "app/kivoCommandLine.h"
#include "app/kivoConversionSetup.h"
#include "app/kivoRun.h"
#include "base/kivoDiagnostics.h"
#include "base/kivoThreadPool.h"

namespace {

// One drawing of the batch and what became of it.
struct BatchDrawing {
    kivoCommandLine settings; // the batch's, with this drawing's input and output
    std::string outputPath;
    bool outputTaken = false;  // an earlier drawing writes outputPath
    std::string messages;      // every line begins with the drawing's path
    bool atLineStart = true;
    int status = -1;
    bool done = false;
};

// The scene's path for the drawing at inputPath: NAME.wrl (NAME.x3d,
// NAME.gltf, NAME.glb for those formats) in folder, or beside the drawing
// when folder is null.
std::string outputPathFor(const char* inputPath, const char* folder, kivoCommandLine::Format format)
{
    static const char* const extensions[] = {".wrl", ".x3d", ".gltf", ".glb"};
    const char* slash = std::strrchr(inputPath, '/');
    const char* name = slash ? slash + 1 : inputPath;
    // a leading dot starts a hidden name, not an extension
    const char* dot = std::strrchr(name, '.');
    size_t nameLength = dot && dot != name ? static_cast<size_t>(dot - name) : std::strlen(name);
    std::string path;
    if (folder) {
        path = folder;
        if (!path.empty() && path.back() != '/')
            path += '/';
    } else {
        path.assign(inputPath, static_cast<size_t>(name - inputPath));
    }
    path.append(name, nameLength);
    path += extensions[format];
    return path;
}

// A kivoDiagnostics sink; userData is the BatchDrawing whose messages it
// gathers, each line behind the drawing's path.
void gatherMessage(const char* text, size_t length, void* userData)
{
    BatchDrawing* drawing = static_cast<BatchDrawing*>(userData);
    for (size_t i = 0; i < length; ++i) {
        if (drawing->atLineStart) {
            drawing->messages += drawing->settings.inputPaths[0];
            drawing->messages += ": ";
        }
        drawing->messages += text[i];
        drawing->atLineStart = text[i] == '\n';
    }
}

void convertOne(BatchDrawing& drawing)
{
    kivoDiagnostics::setSink(gatherMessage, &drawing);
    if (drawing.outputTaken) {
        kivoDiagnostics::print("Output file is written for another drawing: %s\n", drawing.outputPath.c_str());
        drawing.status = -1;
    } else {
        drawing.status = kivoRun(drawing.settings, false);
    }
    kivoDiagnostics::setSink(nullptr, nullptr);
}

} // namespace

int kivoRunBatch(const kivoCommandLine& settings)
{
    struct stat info;
    if (settings.outputPath && (stat(settings.outputPath, &info) != 0 || !S_ISDIR(info.st_mode))) {
        kivoDiagnostics::print("Output folder not found: %s\n", settings.outputPath);
        return -1;
    }

    // each drawing's settings, the input alone and its own output
    std::vector<BatchDrawing> drawings(settings.inputPaths.size());
    std::unordered_set<std::string> outputs;
    for (size_t i = 0; i < drawings.size(); ++i) {
        BatchDrawing& drawing = drawings[i];
        drawing.settings = settings;
        drawing.settings.inputPaths.assign(1, settings.inputPaths[i]);
        drawing.settings.inputPath = settings.inputPaths[i];
        drawing.outputPath = outputPathFor(settings.inputPaths[i], settings.outputPath, settings.format);
        drawing.outputTaken = !outputs.insert(drawing.outputPath).second;
    }
    for (BatchDrawing& drawing : drawings)
        drawing.settings.outputPath = drawing.outputPath.c_str();

    // the workers
    std::atomic<size_t> next(0);
    std::mutex doneLock;
    std::condition_variable doneSignal;
    auto work = [&]() {
        for (size_t i = next++; i < drawings.size(); i = next++) {
            convertOne(drawings[i]);
            std::lock_guard<std::mutex> hold(doneLock);
            drawings[i].done = true;
            doneSignal.notify_all();
        }
    };
    // -j bounds the threads of the whole batch: that many drawings at once
    // (the usable cores without it; at most as many as a pool starts), and
    // each drawing's writer the threads left to it, at least one
    int mostAtOnce = std::min(settings.threads > 0 ? settings.threads : usableCores(), kivoThreadPool::MOST_THREADS);
    size_t atOnce = std::min(static_cast<size_t>(mostAtOnce), drawings.size());
    int threadsEach = std::max(1, threadsOf(settings) / static_cast<int>(atOnce));
    for (BatchDrawing& drawing : drawings)
        drawing.settings.threads = threadsEach;
    std::vector<std::thread> workers;
    for (size_t i = 0; i < atOnce; ++i)
        workers.emplace_back(work);

    // each drawing's messages, in command-line order
    int converted = 0;
    for (BatchDrawing& drawing : drawings) {
        std::unique_lock<std::mutex> hold(doneLock);
        doneSignal.wait(hold, [&]() { return drawing.done; });
        hold.unlock();
        std::fwrite(drawing.messages.data(), 1, drawing.messages.size(), stderr);
        std::fflush(stderr);
        if (drawing.status == 0)
            ++converted;
    }
    for (std::thread& worker : workers)
        worker.join();

    int count = static_cast<int>(drawings.size());
    if (converted == count)
        return 0;
    kivoDiagnostics::print("Converted %d of %d drawings\n", converted, count);
    return -1;
}
