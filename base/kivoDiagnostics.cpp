// kivoDiagnostics: messages are formatted into a buffer on the stack (on the
// heap only when one is longer), so that printing needs no memory in the
// common case and "Out of memory" can still be printed. Only printOnce and a
// repeat limit keep texts: under a limit, per kind of message (its format)
// a count and the first text left out, and the texts printed, at most the
// limit's number per kind; so what is kept is bounded by the kinds the
// program prints, however many messages a drawing causes.
#include "base/kivoDiagnostics.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Every thread has a sink, a repeat limit and tables of its own, so that
// threads converting a drawing each keep their messages apart.
thread_local kivoDiagnostics::Sink currentSink = kivoDiagnostics::writeToStandardError;
thread_local void* currentUserData = nullptr;

// What the repeat limit knows of one kind of message.
struct Kind {
    long long printed = 0;   // messages of the kind handed to the sink
    long long leftOut = 0;   // messages of the kind left out
    std::string first;       // the first text left out
    long long firstSeen = 0; // when that text first came, for the order of the report
    bool allSame = true;     // every text left out is first
};

// The state of a repeat limit; made with the first message under one.
struct Repeats {
    std::unordered_map<std::string, Kind> kinds;         // by format
    std::unordered_map<std::string, long long> printed; // texts handed to the sink: when each first came
    long long arrivals = 0;                              // texts counted so far
};

thread_local long long repeatLimit = 0;
thread_local Repeats* repeats = nullptr;
thread_local std::unordered_set<std::string>* printedOnce = nullptr; // printOnce texts of the running walk

// Releases the tables of a thread as it ends; made the first time the
// thread makes one.
struct ThreadTables {
    ~ThreadTables()
    {
        delete repeats;
        delete printedOnce;
        repeats = nullptr;
        printedOnce = nullptr;
    }
};
thread_local ThreadTables threadTables;

void keepTablesOfThisThread()
{
    static_cast<void>(&threadTables);
}

// Counts one more message of format; false when the repeat limit leaves it out.
bool countMessage(const char* format, const char* text, size_t length)
{
    if (!repeats) {
        keepTablesOfThisThread();
        repeats = new Repeats;
    }
    Kind& kind = repeats->kinds[format];
    std::string message(text, length);
    auto seen = repeats->printed.find(message);
    if (kind.printed < repeatLimit) {
        ++kind.printed;
        if (seen == repeats->printed.end())
            repeats->printed.emplace(message, repeats->arrivals++);
        return true;
    }
    if (kind.leftOut++ == 0) {
        kind.firstSeen = seen != repeats->printed.end() ? seen->second : repeats->arrivals++;
        kind.first = message;
    } else if (kind.allSame && message != kind.first) {
        kind.allSame = false;
    }
    return false;
}

void deliver(const char* format, const char* text, size_t length)
{
    if (repeatLimit > 0 && !countMessage(format, text, length))
        return;
    currentSink(text, length, currentUserData);
}

// The message of format and arguments, in buffer when it fits (size
// bytes), else on the heap (*allocated, for the caller to free); null when
// it cannot be formatted.
const char* formatMessage(char* buffer, size_t size, char** allocated, size_t* length, const char* format,
                          va_list arguments)
{
    va_list again;
    va_copy(again, arguments);
    int needed = std::vsnprintf(buffer, size, format, arguments);
    *allocated = nullptr;
    if (needed < 0) {
        va_end(again);
        return nullptr;
    }
    *length = static_cast<size_t>(needed);
    if (*length < size) {
        va_end(again);
        return buffer;
    }
    // a long name in the message: format it again into a buffer of its size
    *allocated = static_cast<char*>(std::malloc(*length + 1));
    if (!*allocated) {
        va_end(again);
        *length = size - 1;
        return buffer;
    }
    std::vsnprintf(*allocated, *length + 1, format, again);
    va_end(again);
    return *allocated;
}

// Formats the message and delivers it; with once, only a text printOnce
// has not printed in the running walk; with counted false, past the repeat
// limit.
void printFormatted(bool once, bool counted, const char* format, va_list arguments)
{
    char buffer[512];
    char* allocated;
    size_t length;
    const char* text = formatMessage(buffer, sizeof buffer, &allocated, &length, format, arguments);
    if (text) {
        if (once && !printedOnce) {
            keepTablesOfThisThread();
            printedOnce = new std::unordered_set<std::string>;
        }
        if (!once || printedOnce->insert(std::string(text, length)).second) {
            if (counted)
                deliver(format, text, length);
            else
                currentSink(text, length, currentUserData);
        }
    }
    std::free(allocated);
}

} // namespace

void kivoDiagnostics::print(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    printFormatted(false, true, format, arguments);
    va_end(arguments);
}

void kivoDiagnostics::printOnce(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    printFormatted(true, true, format, arguments);
    va_end(arguments);
}

void kivoDiagnostics::startWalk()
{
    if (printedOnce)
        printedOnce->clear();
}

void kivoDiagnostics::setRepeatLimit(long long limit)
{
    repeatLimit = limit > 0 ? limit : 0;
}

namespace {

// A summary line, handed to the sink past the repeat limit.
void printSummary(const char* format, ...) KIVO_PRINTF_FORMAT(1, 2);
void printSummary(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    printFormatted(false, false, format, arguments);
    va_end(arguments);
}

} // namespace

void kivoDiagnostics::reportLeftOut()
{
    Repeats* counted = repeats;
    repeats = nullptr;
    if (!counted)
        return;
    std::vector<const Kind*> order;
    for (const auto& entry : counted->kinds)
        if (entry.second.leftOut > 0)
            order.push_back(&entry.second);
    std::sort(order.begin(), order.end(), [](const Kind* a, const Kind* b) { return a->firstSeen < b->firstSeen; });
    for (const Kind* kind : order) {
        if (kind->allSame)
            printSummary("%lld more copies of this message were left out: %s", kind->leftOut, kind->first.c_str());
        else
            printSummary("%lld more messages like this were left out: %s", kind->leftOut, kind->first.c_str());
    }
    delete counted;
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
