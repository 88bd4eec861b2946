// kivoWriter: writes group codes and values as ASCII DXF text to a C stream,
// the counterpart of kivoReader. Every model class writes its pairs through it.
#ifndef KIVO_WRITER_H
#define KIVO_WRITER_H

#include <cstdint>
#include <cstdio>

// Called with the fraction written (0 to 1) and the user data; zero aborts.
typedef int (*kivoProgressFunction)(float fraction, void* userData);

class kivoWriter {
public:
    // Writes to stream (not owned); no progress.
    explicit kivoWriter(FILE* stream);

    // Progress for total group codes (0 disables it).
    void setProgress(kivoProgressFunction progress, void* userData, int total);

    // Each returns true when the formatted write succeeded.
    bool writeGroupCode(int code);      // "%3d\n"; fails at once after an abort
    bool writeInt8(int8_t value);       // "%6d\n"
    bool writeInt16(int16_t value);     // "%6d\n"
    bool writeInt32(int32_t value);     // "%6d\n"
    bool writeFloat(float value);       // "%.1f\n" when integral below 1e6 (float test), else "%g\n"
    bool writeDouble(float value);      // the same with the test made in double
    bool writeString(const char* text); // "%s\n"

    bool isAborted() const { return aborted; }

private:
    FILE* stream;
    kivoProgressFunction progress; // may be null
    void* userData;                // passed to progress
    int total;                     // group codes expected; 0 disables progress
    int written;                   // group codes written while progress is active
    bool aborted;                  // progress returned zero
};

#endif
