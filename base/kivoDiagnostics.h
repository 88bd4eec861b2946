// kivoDiagnostics: the one road by which every message of the library and
// the converter reaches its reader. Each message is formatted here and handed
// to one sink; the default sink writes it to standard error unchanged, and a
// program that embeds the library installs its own to capture or silence them.
// Floods are kept readable here too: messages about one block come once per
// walk over the drawing, and a program may cap the messages of each kind.
// The sink, the cap and what was printed are each thread's own: a thread
// that converts one drawing sets them for its messages alone.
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

    // Formats a message as printf does and hands it to the sink (unless the
    // repeat limit leaves it out).
    static void print(const char* format, ...) KIVO_PRINTF_FORMAT(1, 2);

    // Like print, but a text printed by printOnce before in the same walk
    // over a drawing is not printed again: a message about a block (which
    // names it) comes once per block, however often the walk meets it.
    static void printOnce(const char* format, ...) KIVO_PRINTF_FORMAT(1, 2);
    // Forgets what printOnce printed; a new walk over a drawing calls it as
    // its traversal state is made.
    static void startWalk();

    // From now on at most copies messages of one kind (one format, whatever
    // its arguments) are printed; later ones are left out and counted; 0
    // (the initial value) prints every message.
    static void setRepeatLimit(long long copies);
    // Prints, in the order their first left-out text first came, one line
    // for each kind of message that the repeat limit cut short: when every
    // message left out was the same text,
    // "%lld more copies of this message were left out: %s" with the count
    // and the text, else
    // "%lld more messages like this were left out: %s" with the count and
    // the first text left out; then forgets every count.
    static void reportLeftOut();

    // A program that converts a drawing as it reads it holds messages, so
    // that they come out as if it had read the whole drawing first: held
    // messages wait in channels (0 to HELD_CHANNELS - 1), each in the order
    // its messages came, until the program delivers or drops them.
    // holdMessages(channel) sends every later message of this thread to
    // that channel; -1 delivers later messages at once again (what is held
    // stays held). Under a repeat limit a channel keeps at most the limit's
    // number of texts of each kind and counts the rest, so that what is
    // held stays bounded as the limit's tables are.
    static const int HELD_CHANNELS = 3;
    static void holdMessages(int channel);
    // Delivers the messages held in channel, in their order, as print would
    // have delivered them at this point (the repeat limit counts them now),
    // and empties it.
    static void deliverHeld(int channel);
    // Forgets every held message and stops holding.
    static void dropHeld();

    // Makes sink receive every later message, with userData passed through;
    // a null sink restores the default (standard error).
    static void setSink(Sink sink, void* userData);

    // The default sink: writes the text to standard error as it is.
    static void writeToStandardError(const char* text, size_t length, void* userData);
};

#endif
