// kivoDiagnostics: messages are formatted into a buffer on the stack (on the
// heap only when one is longer), so that printing needs no memory in the
// common case and "Out of memory" can still be printed.
#include "base/kivoDiagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

kivoDiagnostics::Sink currentSink = kivoDiagnostics::writeToStandardError;
void* currentUserData = nullptr;

} // namespace

void kivoDiagnostics::print(const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (length < 0)
        return;
    if (static_cast<size_t>(length) < sizeof text) {
        currentSink(text, static_cast<size_t>(length), currentUserData);
        return;
    }
    // a long name in the message: format it again into a buffer of its size
    char* longText = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
    if (!longText) {
        currentSink(text, sizeof text - 1, currentUserData);
        return;
    }
    va_start(arguments, format);
    std::vsnprintf(longText, static_cast<size_t>(length) + 1, format, arguments);
    va_end(arguments);
    currentSink(longText, static_cast<size_t>(length), currentUserData);
    std::free(longText);
}

void kivoDiagnostics::setSink(Sink sink, void* userData)
{
    currentSink = sink ? sink : writeToStandardError;
    currentUserData = sink ? userData : nullptr;
}

void kivoDiagnostics::writeToStandardError(const char* text, size_t length, void*)
{
    std::fwrite(text, 1, length, stderr);
}
