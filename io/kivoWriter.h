// kivoWriter: writes group codes and values as ASCII DXF text to a C stream,
// the counterpart of kivoReader. Every model class writes its pairs through
// it. A writer without a stream only counts the pairs: recordCount() is the
// count of a write made that way, so that it always equals what write() emits.
#ifndef KIVO_WRITER_H
#define KIVO_WRITER_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Called with the fraction written (0 to 1) and the user data; zero aborts.
typedef int (*kivoProgressFunction)(float fraction, void* userData);

class kivoWriter {
public:
    // Writes to stream (not owned); no progress. A null stream makes a
    // counting writer: nothing is printed, every write succeeds and
    // pairCount() tells how many group codes were written.
    explicit kivoWriter(FILE* stream);
    // Appends the text to out (not owned; it must outlive the writer), with
    // the same formats and failures as a stream.
    explicit kivoWriter(std::string& out);

    // Progress for total group codes (0 disables it).
    void setProgress(kivoProgressFunction progress, void* userData, int total);

    // Each returns true when the formatted write succeeded. After a failure
    // (the stream's, or a value that cannot be written) every later write
    // fails at once, writing nothing: a model write that does not look at
    // each result still ends false, and hasFailed() tells.
    bool writeGroupCode(int code);      // "%3d\n"; fails at once after an abort
    bool writeInt8(int8_t value);       // "%6d\n"
    bool writeInt16(int16_t value);     // "%6d\n"
    bool writeInt32(int32_t value);     // "%6d\n"
    // "%.1f\n" when integral and below 1000000 (10.0, -3.0); otherwise the
    // fewest significant digits (1 to 17) that read back as exactly this
    // double ("%.Ng": 512345.678, 1053820.4434625837, 4.2e-05). A NaN or an
    // infinity has no DXF text that reads back: the write fails after
    // "Cannot write the non-finite value of group code: %d\n" naming the last
    // group code. The float kind is written as the double kind is.
    bool writeFloat(double value);
    bool writeDouble(double value);
    // "%s\n". A line end inside the text (binary input or program code can
    // give one) would end the value early in ASCII DXF: the write fails
    // after "Cannot write a line end in the string of group code: %d in
    // %s\n", naming the last group code and the object that holds it (the
    // text of the last group 0 written).
    bool writeString(const char* text);

    bool isAborted() const { return aborted; }
    // True once any write has failed (abort included).
    bool hasFailed() const { return failed || aborted; }
    // Group codes written (or counted) since construction.
    int pairCount() const { return pairs; }

private:
    // Prints a real that passed the integral test or not.
    bool writeReal(double value, bool integral);
    // Writes length bytes of text and a line end to the stream or the
    // string; false (recorded) when the stream takes fewer.
    bool writeLine(const char* text, size_t length);
    // The formatted number (at most 31 characters) as one line.
    template <class T>
    bool writeNumber(const char* format, T value);
    // Neither a stream nor a string: the writer only counts.
    bool counting() const { return !stream && !textOut; }

    FILE* stream;                  // null for a counting or string writer
    std::string* textOut;          // the string writer's text, or null
    kivoProgressFunction progress; // may be null
    void* userData;                // passed to progress
    int total;                     // group codes expected; 0 disables progress
    int written;                   // group codes written while progress is active
    int pairs;                     // group codes written in all
    int lastGroupCode;             // named by the non-finite and line-end messages
    char objectName[64];           // the last group 0 text, cut to 63 characters; named by the line-end message
    bool aborted;                  // progress returned zero
    bool failed;                   // a write failed
};

#endif
