// kivoProgress: a carriage return and the new text redraw the line; spaces
// over the old text and a carriage return erase it.
#include "app/kivoProgress.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "base/kivoDiagnostics.h"

// Draws one status line on standard error, redrawn in place, and keeps diagnostics from mixing
// with it. The constructor decides once whether to show; if so, messages pass through messageSink,
// which blanks the line first. shownLength, the width now on screen, links drawing and clearing.
kivoProgress::kivoProgress(const char* inputPath, bool writesToTerminal)
    : active(false), fileSize(0), lastPercent(-1), shownLength(0)
{
    struct stat info;
    if (inputPath && !writesToTerminal && isatty(STDERR_FILENO) && stat(inputPath, &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_size > MIN_SIZE) {
        active = true;
        fileSize = static_cast<long long>(info.st_size);
        kivoDiagnostics::setSink(messageSink, this);
    }
}

kivoProgress::~kivoProgress()
{
    erase();
    // erase() has already reset active, so a nonzero fileSize is what tells that the constructor
    // installed the sink.
    if (fileSize > 0)
        kivoDiagnostics::setSink(nullptr, nullptr);
}

void kivoProgress::show(const char* text)
{
    int length = static_cast<int>(std::strlen(text));
    // spaces over the rest of a longer earlier text, then back to its end
    char line[256];
    // "kivo2vrml: writing" (18) over "kivo2vrml: converting" (21) needs 3 spaces to cover the old
    // tail.
    if (shownLength > length)
        std::snprintf(line, sizeof line, "\r%s%*s\r%s", text, shownLength - length, "", text);
    else
        std::snprintf(line, sizeof line, "\r%s", text);
    std::fputs(line, stderr);
    std::fflush(stderr);
    shownLength = length;
}

void kivoProgress::showReading(long long bytesRead)
{
    if (!active)
        return;
    // fileSize exceeds MIN_SIZE whenever active is set, so this never divides by zero.
    long long percent = bytesRead * 100 / fileSize;
    if (percent > 100)
        percent = 100;
    // the same percentage is drawn again only when a message cleared it
    if (percent == lastPercent && shownLength > 0)
        return;
    lastPercent = static_cast<int>(percent);
    char text[64];
    std::snprintf(text, sizeof text, "kivo2vrml: reading %d%%", lastPercent);
    show(text);
}

void kivoProgress::showPhase(const char* phase)
{
    if (!active)
        return;
    // Without this, a reading update at the old percentage would be skipped while the phase text
    // is still showing.
    lastPercent = -1;
    char text[64];
    std::snprintf(text, sizeof text, "kivo2vrml: %s", phase);
    show(text);
}

void kivoProgress::clearLine()
{
    if (shownLength > 0) {
        char line[256];
        std::snprintf(line, sizeof line, "\r%*s\r", shownLength, "");
        std::fputs(line, stderr);
    }
    // Zero also makes showReading draw an unchanged percentage again.
    shownLength = 0;
}

void kivoProgress::erase()
{
    if (!active)
        return;
    clearLine();
    std::fflush(stderr);
    // Later updates and a second erase(), such as the destructor's, then do nothing; messageSink
    // still passes messages on.
    active = false;
}

void kivoProgress::messageSink(const char* text, size_t length, void* userData)
{
    kivoProgress* progress = static_cast<kivoProgress*>(userData);
    if (progress->active)
        progress->clearLine();
    kivoDiagnostics::writeToStandardError(text, length, nullptr);
}

void kivoProgress::readCallback(long long bytesRead, void* userData)
{
    static_cast<kivoProgress*>(userData)->showReading(bytesRead);
}
