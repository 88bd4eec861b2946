// kivoDiagnostics: the one road by which every message of the library and
// the converter reaches its reader. Each message is formatted here and handed
// to one sink; the default sink writes it to standard error unchanged, and a
// program that embeds the library installs its own to capture or silence them.
#ifndef KIVO_DIAGNOSTICS_H
#define KIVO_DIAGNOSTICS_H

#include <cstddef>

#if defined(__GNUC__) || defined(__clang__)
#define KIVO_PRINTF_FORMAT(formatIndex, firstArgument) __attribute__((format(printf, formatIndex, firstArgument)))
#else
#define KIVO_PRINTF_FORMAT(formatIndex, firstArgument)
#endif

class kivoDiagnostics {
public:
    // Receives one whole message: length bytes of text (also terminated by
    // a NUL), line end included, in the order the messages are printed.
    typedef void (*Sink)(const char* text, size_t length, void* userData);

    // Formats a message as printf does and hands it to the sink.
    static void print(const char* format, ...) KIVO_PRINTF_FORMAT(1, 2);

    // Makes sink receive every later message, with userData passed through;
    // a null sink restores the default (standard error).
    static void setSink(Sink sink, void* userData);

    // The default sink: writes the text to standard error as it is.
    static void writeToStandardError(const char* text, size_t length, void* userData);
};

#endif
