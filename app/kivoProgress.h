// kivoProgress: the one-line progress display of a long run on a terminal:
// the percentage of the input read, then "converting" and "writing". It
// shows only when standard error is a terminal and the input is a named
// file larger than 16 MB, so piped runs keep their exact standard error.
// While it shows, every diagnostic goes through it: the line is erased
// before the message and drawn again at the next update.
#ifndef KIVO_PROGRESS_H
#define KIVO_PROGRESS_H

#include <cstddef>

class kivoProgress {
public:
    // Active when standard error is a terminal, inputPath (null for
    // standard input) names a file of more than 16 MB, and the scene does
    // not go to the same terminal (writesToTerminal); then it is the
    // diagnostics' sink.
    kivoProgress(const char* inputPath, bool writesToTerminal);
    // Erases the line; diagnostics go to standard error again.
    ~kivoProgress();
    kivoProgress(const kivoProgress&) = delete;
    kivoProgress& operator=(const kivoProgress&) = delete;

    bool isActive() const { return active; }
    // "reading NN%" of the file's size; redrawn only when the percentage changes.
    void showReading(long long bytesRead);
    // A phase without a percentage: "converting", "writing".
    void showPhase(const char* phase);
    // Clears the line and stops showing anything.
    void erase();

    // A kivoDiagnostics sink; userData is the kivoProgress. Clears the line
    // on display, then writes the message to standard error.
    static void messageSink(const char* text, size_t length, void* userData);

    // A kivoReader read-progress callback; userData is the kivoProgress.
    static void readCallback(long long bytesRead, void* userData);

    static const long long MIN_SIZE = 16LL * 1024 * 1024;

private:
    void show(const char* text);
    // Spaces over the text on display and back to the line's start.
    void clearLine();

    bool active;
    long long fileSize;
    int lastPercent;  // the percentage on display, -1 for none
    int shownLength;  // characters on the line, to erase them
};

#endif
