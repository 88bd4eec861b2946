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

// The held messages of one channel, in the order they came: texts, and for
// each kind past the repeat limit (counted from the channel's own texts) one
// entry where its first text past the limit came, which counts it and
// every later one.
struct LeftOutRun {
    long long count = 0; // texts of the kind past the channel's limit
    std::string first;   // the first of them
    bool allSame = true; // every one of them is first
};
struct HeldMessage {
    std::string format;
    std::string text;
    int leftOut = -1; // an entry of leftOutRuns in place of a text
};
struct HeldChannel {
    std::vector<HeldMessage> messages;
    std::vector<LeftOutRun> leftOutRuns;
    std::unordered_map<std::string, std::pair<long long, int>> kinds; // by format: texts kept, run (or -1)
};

thread_local long long repeatLimit = 0;
thread_local int heldChannel = -1;                 // the channel messages go to; -1: none
thread_local std::vector<HeldChannel>* held = nullptr; // HELD_CHANNELS channels while holding
thread_local Repeats* repeats = nullptr;
thread_local std::unordered_set<std::string>* printedOnce = nullptr; // printOnce texts of the running walk

// Releases the tables of a thread as it ends; made the first time the
// thread makes one.
struct ThreadTables {
    ~ThreadTables()
    {
        delete repeats;
        delete printedOnce;
        delete held;
        held = nullptr;
        repeats = nullptr;
        printedOnce = nullptr;
    }
};
thread_local ThreadTables threadTables;

void keepTablesOfThisThread()
{
    static_cast<void>(&threadTables);
}

// The repeat limit's tables of this thread, made with its first message.
void makeRepeats()
{
    if (!repeats) {
        keepTablesOfThisThread();
        repeats = new Repeats;
    }
}

// Counts one more message of format; false when the repeat limit leaves it out.
bool countMessage(const char* format, const char* text, size_t length)
{
    makeRepeats();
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

// Holds the message in the running channel.
void holdMessage(const char* format, const char* text, size_t length)
{
    HeldChannel& channel = (*held)[heldChannel];
    auto& kind = channel.kinds.emplace(format, std::make_pair(0LL, -1)).first->second;
    if (repeatLimit <= 0 || kind.first < repeatLimit) {
        ++kind.first;
        channel.messages.push_back(HeldMessage{format, std::string(text, length), -1});
        return;
    }
    if (kind.second < 0) {
        kind.second = static_cast<int>(channel.leftOutRuns.size());
        channel.leftOutRuns.emplace_back();
        channel.leftOutRuns.back().first.assign(text, length);
        channel.messages.push_back(HeldMessage{format, std::string(), kind.second});
    }
    LeftOutRun& run = channel.leftOutRuns[kind.second];
    if (run.count++ > 0 && run.allSame && run.first.compare(0, std::string::npos, text, length) != 0)
        run.allSame = false;
}

// Counts a run of held texts that all came past the repeat limit, as
// countMessage would have counted each.
void countLeftOutRun(const std::string& format, const LeftOutRun& run)
{
    makeRepeats();
    Kind& kind = repeats->kinds[format];
    if (kind.leftOut == 0) {
        auto seen = repeats->printed.find(run.first);
        kind.firstSeen = seen != repeats->printed.end() ? seen->second : repeats->arrivals++;
        kind.first = run.first;
        kind.allSame = run.allSame;
    } else if (kind.allSame && !(run.allSame && run.first == kind.first)) {
        kind.allSame = false;
    }
    kind.leftOut += run.count;
}

void deliver(const char* format, const char* text, size_t length)
{
    if (heldChannel >= 0) {
        holdMessage(format, text, length);
        return;
    }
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

void kivoDiagnostics::holdMessages(int channel)
{
    if (channel >= 0 && !held) {
        keepTablesOfThisThread();
        held = new std::vector<HeldChannel>(HELD_CHANNELS);
    }
    heldChannel = channel >= 0 && channel < HELD_CHANNELS ? channel : -1;
}

void kivoDiagnostics::deliverHeld(int channel)
{
    if (!held || channel < 0 || channel >= HELD_CHANNELS)
        return;
    HeldChannel delivered;
    std::swap(delivered, (*held)[channel]);
    // delivered past any holding: the messages reach the limit and the sink
    int holding = heldChannel;
    heldChannel = -1;
    for (const HeldMessage& message : delivered.messages) {
        if (message.leftOut >= 0)
            countLeftOutRun(message.format, delivered.leftOutRuns[message.leftOut]);
        else
            deliver(message.format.c_str(), message.text.c_str(), message.text.size());
    }
    heldChannel = holding;
}

void kivoDiagnostics::dropHeld()
{
    heldChannel = -1;
    delete held;
    held = nullptr;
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
