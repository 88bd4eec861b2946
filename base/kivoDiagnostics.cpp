// kivoDiagnostics: messages are formatted into a buffer on the stack (on the
// heap only when one is longer), so that printing needs no memory in the
// common case and "Out of memory" can still be printed. Only printOnce and a
// repeat limit keep texts: a table of the distinct messages, whose size is
// that of the drawing's distinct complaints, not of their copies.
#include "base/kivoDiagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

kivoDiagnostics::Sink currentSink = kivoDiagnostics::writeToStandardError;
void* currentUserData = nullptr;

long long repeatLimit = 0;
std::unordered_map<std::string, long long>* copies = nullptr; // per text: copies printed or left out
std::vector<const std::string*>* firstSeen = nullptr;          // the texts of copies, in arrival order
std::unordered_set<std::string>* printedOnce = nullptr;         // printOnce texts of the running walk

// Counts one more copy of text; false when the repeat limit leaves it out.
bool countCopy(const std::string& text)
{
    if (!copies) {
        copies = new std::unordered_map<std::string, long long>;
        firstSeen = new std::vector<const std::string*>;
    }
    auto found = copies->emplace(text, 0);
    if (found.second)
        firstSeen->push_back(&found.first->first);
    return ++found.first->second <= repeatLimit;
}

void deliver(const char* text, size_t length)
{
    if (repeatLimit > 0 && !countCopy(std::string(text, length)))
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
// has not printed in the running walk.
void printFormatted(bool once, const char* format, va_list arguments)
{
    char buffer[512];
    char* allocated;
    size_t length;
    const char* text = formatMessage(buffer, sizeof buffer, &allocated, &length, format, arguments);
    if (text) {
        if (once && !printedOnce)
            printedOnce = new std::unordered_set<std::string>;
        if (!once || printedOnce->insert(std::string(text, length)).second)
            deliver(text, length);
    }
    std::free(allocated);
}

} // namespace

void kivoDiagnostics::print(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    printFormatted(false, format, arguments);
    va_end(arguments);
}

void kivoDiagnostics::printOnce(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    printFormatted(true, format, arguments);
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

void kivoDiagnostics::reportLeftOut()
{
    // the summaries are messages themselves: the counts go first
    std::unordered_map<std::string, long long>* counted = copies;
    std::vector<const std::string*>* order = firstSeen;
    copies = nullptr;
    firstSeen = nullptr;
    if (!counted)
        return;
    for (const std::string* text : *order) {
        long long count = (*counted)[*text];
        if (repeatLimit > 0 && count > repeatLimit)
            kivoDiagnostics::print("%lld more copies of this message were left out: %s", count - repeatLimit,
                                   text->c_str());
    }
    delete counted;
    delete order;
    // the summaries counted as they went out
    delete copies;
    delete firstSeen;
    copies = nullptr;
    firstSeen = nullptr;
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
