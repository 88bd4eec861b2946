// kivoReader: turns a DXF file, ASCII or binary, into group codes and typed
// values. It buffers the input in 64 KiB blocks, lets callers put one group
// code back, counts lines (ASCII) or bytes (binary) for error positions, and
// tells the model which drawing (and arena) it is reading into.
#ifndef KIVO_READER_H
#define KIVO_READER_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "base/kivoList.h"
#include "io/kivoValue.h"

class kivoArena;
class kivoDrawing;
class kivoRecord;

class kivoReader {
public:
    // No stream, no buffer, counter 0, nothing pending.
    kivoReader();
    // Releases the buffer and closes the stream if the reader opened it.
    ~kivoReader();
    kivoReader(const kivoReader&) = delete;
    kivoReader& operator=(const kivoReader&) = delete;

    // Opens path read-only in binary mode, resets, detects binary DXF.
    // False when the file cannot be opened or is empty.
    bool openFile(const char* path);
    // Uses stream (not closed by the reader), resets, detects binary DXF.
    bool openStream(FILE* stream);
    // Reads the size bytes at data (not copied: they must stay unchanged
    // until the reader is closed or opened again), resets, detects binary
    // DXF. False for an empty input.
    bool openMemory(const void* data, size_t size);
    // The same for a piece of a binary DXF file after its sentinel, read as
    // binary with group codes of two bytes (twoByteCodes) or one, as a
    // reader of the whole file found them; the counter starts at 0.
    bool openBinaryMemory(const void* data, size_t size, bool twoByteCodes);

    // The next group code (a put-back one first). ASCII comments (999) are
    // skipped (kept for takeComment when keepComments is on). False at end
    // of input or on a malformed code.
    bool readGroupCode(int& code);
    // The next readGroupCode returns code without touching the input.
    void putBackGroupCode(int code);

    // The text value (leading blanks skipped), in storage that stays valid
    // until the next string read; null only when ASCII input ends first.
    // ASCII text ends at the line end; binary text at its zero byte only,
    // so that it may hold carriage returns and line feeds.
    const char* readString();
    // The same without skipping leading blanks.
    const char* readRawString();
    // Real values: ASCII text as strtod reads it, binary 8-byte doubles;
    // infinities clamp to +-DBL_MAX, NaN stays. The two kinds differ only in
    // the record class that holds them.
    bool readFloat(double& out);
    bool readDouble(double& out);
    // Integers: ASCII text as strtol with base detection reads it (0x1A is
    // 26, 010 is 8), saturated to 32 bits; binary 1, 2 or 4 bytes. int16 and
    // int8 fail outside their range. ASCII numbers fail on a token longer
    // than TOKEN_SIZE characters (consumed whole) and on a missing line end.
    bool readInt8(int8_t& out);
    bool readInt16(int16_t& out);
    bool readInt32(int32_t& out);

    // The value after groupCode in the kind groupCodeType gives it (a string
    // keeps its leading blanks, except a group 0's name; numbers and hex
    // texts are read with blanks around them): readValueAs(groupCode, that
    // kind, ...).
    // String values point into the reader's text storage.
    bool readValue(int groupCode, kivoValue& out);
    // The value after groupCode held in kind. ASCII: the reader operation of
    // kind (strings: readRawString when keepBlanks, else readString). Binary:
    // the bytes as the binary format encodes groupCode, then converted to
    // kind: integers narrowed (false outside the range), numbers of a string
    // kind as decimal text, binary chunks as upper-case hexadecimal text.
    bool readValueAs(int groupCode, kivoValueType kind, bool keepBlanks, kivoValue& out);
    // A whole record (group code and value) in arena(); null on any failure.
    // An ASCII comment held before the group code comes first, as a 999
    // record (the group code is put back).
    kivoRecord* readRecord();

    // Called after each block of input is buffered, with the bytes read from
    // the stream so far (for a progress display); null calls nothing.
    typedef void (*ReadProgress)(long long bytesRead, void* userData);
    void setReadProgress(ReadProgress progress, void* userData)
    {
        readProgress = progress;
        readProgressData = userData;
    }
    // Calls the progress callback with bytesRead, for a read that takes
    // the input on past the reader (continueAt).
    void showProgress(long long bytesRead)
    {
        if (readProgress)
            readProgress(bytesRead, readProgressData);
    }
    // Bytes taken from the stream since the open (buffered ahead of the
    // values read, so after a whole read: the input's size).
    long long bytesTaken() const { return bytesRead; }

    // The first bytes of the input as the open found them (LEADING_SIZE at
    // most, fewer in a shorter input), for telling what an input that is no
    // DXF is.
    const unsigned char* leadingBytes() const { return leading; }
    int leadingByteCount() const { return leadingLength; }
    static const int LEADING_SIZE = 16;
    // True when no byte of the input is left.
    bool atEndOfInput() { return peekByte() < 0; }

    // Handing the rest of a file over to another reader and taking it back
    // (the ENTITIES section read on threads, model/kivoParallelEntities.h).
    // True when nothing waits between the input and the callers: no group
    // code or byte put back, no comment held.
    bool holdsNothing() const { return !hasPendingGroupCode && pushedBack.count() == 0 && !hasComment(); }
    // The offset in the input of the next byte not read yet; -1 while bytes
    // are put back.
    long long nextOffset() const;
    // The descriptor of the file of openFile (or the stream of openStream),
    // or -1 for memory input.
    int fileDescriptor() const;
    // Goes on at offset of that file, counting from line (ASCII), as if the
    // bytes before it had been read here; what was buffered is dropped.
    // False when the stream cannot seek: the input then reads as ended.
    bool continueAt(long long offset, int line);

    // ASCII: line ends consumed. Binary: bytes consumed. Saturates at INT32_MAX.
    int lineNumber() const { return counter; }
    bool isBinary() const { return binary; }
    // Binary input whose group codes are 16-bit words (else single bytes).
    bool hasTwoByteGroupCodes() const { return twoByteGroupCodes; }
    // How a binary value after groupCode is stored: its size in bytes when
    // fixed (1, 2, 4 or 8), 0 for text up to a zero byte, -1 for a chunk (a
    // length byte, then that many bytes).
    static int binaryValueSize(int groupCode);

    // ASCII comments (999 and its text) never reach the callers of
    // readGroupCode, whose structure has no room for them everywhere. With
    // keepComments(true) (kivoDrawing::read sets it) the texts are held, in
    // file order, for the reads that can keep them in place: hasComment()
    // after a readGroupCode tells that comments came before that group code,
    // and takeComment gives the oldest (its text valid until the next
    // takeComment or open). Binary comments are ordinary 999 groups.
    void keepComments(bool keep) { keepsComments = keep; }
    bool hasComment() const { return firstComment < heldComments.count(); }
    bool takeComment(kivoValue& out);

    // Records the drawing being read and its arena (set by kivoDrawing::read).
    void attachDrawing(kivoDrawing* target, kivoArena* targetArena);
    kivoDrawing* drawing() const { return drawing_; }
    kivoArena* arena() const { return arena_; }

    // Nesting guard for reads that recurse (blocks in blocks, attributes of
    // attributes): enterNesting() is false once MAX_NESTING levels are open,
    // and then the caller fails its read. Every true enterNesting() is paired
    // with one leaveNesting().
    bool enterNesting();
    void leaveNesting();
    static const int MAX_NESTING = 200;

    static const int BUFFER_SIZE = 65536;
    static const int TEXT_SIZE = 4096;
    static const int TOKEN_SIZE = 512;

private:
    friend class kivoStreamCursor;

    void reset();
    bool detectBinary();
    // Frees the comments held and the one given last.
    void releaseComments();

    // Byte access: the pushed-back list first, then the buffer, refilled
    // from the stream when exhausted. peekByte is -1 at end of input;
    // dropByte takes the byte peekByte returned.
    int peekByte()
    {
        if (pushedBack.count() == 0 && position < filled)
            return buffer[position];
        return peekByteSlow();
    }
    void dropByte()
    {
        if (pushedBack.count() > 0) {
            pushedBack.removeLast();
            return;
        }
        ++position;
        if (binary)
            advanceCounter(1);
    }
    int peekByteSlow();
    bool refill();
    // Puts back the byte taken last (bytes go back in reverse order).
    void putBackByte(int byte);
    // Adds count bytes (binary) or line ends (ASCII), saturating.
    void advanceCounter(int count)
    {
        counter = count < INT32_MAX - counter ? counter + count : INT32_MAX;
    }

    // ASCII building blocks.
    bool skipBlanks();
    bool endLine();
    // Number lines: straight from the buffer when the whole line is there,
    // else (kept out of line, so the fast path stays small) byte by byte.
    bool readIntegerLine(int32_t& out);
    bool readRealLine(double& out);
    // After a number token ending at tokenEnd inside the buffer: the rest of
    // its line is skipped (READ, or BAD when the token did not scan, at the
    // token's end), unless the line runs past the buffer (PAST_BUFFER: the
    // byte-by-byte reader takes it from the start, nothing consumed).
    enum NumberLine { NUMBER_LINE_READ, NUMBER_LINE_BAD, NUMBER_LINE_PAST_BUFFER };
    NumberLine finishNumberLine(const unsigned char* tokenEnd, bool scanned);
    [[gnu::noinline]] bool readIntegerBytes(int32_t& out);
    // readGroupCode beyond its common line: a pending code, binary input,
    // bytes put back, comments, other spellings and lines past the buffer.
    [[gnu::noinline]] bool readGroupCodeSlow(int& code);
    // The text of an ASCII comment (after its 999 line), held for takeComment.
    bool holdComment();
    [[gnu::noinline]] bool readRealBytes(double& out);
    // Text up to a line end, a zero byte or the end of input; true when the
    // text was cut at TEXT_SIZE characters.
    bool readText(int& length);
    // Drops the rest of a string up to its end (kept line end, consumed zero).
    void dropTextRest();
    // readString / readRawString: the text, then (ASCII) the rest of its line.
    const char* finishString(bool skipLeadingBlanks);

    // readValueAs for ASCII input.
    bool readAsciiValue(kivoValueType kind, bool keepBlanks, kivoValue& out);

    // Binary values.
    bool takeBytes(unsigned char* out, int count);
    // The next count (up to 8) bytes: in place in the buffer when they are
    // all there, else copied to scratch; null at the end of input.
    const unsigned char* takeBinaryValue(unsigned char* scratch, int count);
    // A little-endian signed integer of size bytes (1 to 8).
    bool readBinaryInteger(int size, int64_t& out);
    // readInt8 and readInt16: sizeof(T) bytes or a line, false outside T's range.
    // Kept out of line: inlined, it grows readAsciiValue, which every real
    // passes through.
    template <class T>
    [[gnu::noinline]] bool readNarrowInteger(T& out);
    // A little-endian IEEE 754 double.
    bool readBinaryReal(double& out);

    kivoDrawing* drawing_;   // the drawing being read, may be null
    kivoArena* arena_;       // that drawing's arena, may be null
    int counter;             // lines (ASCII) or bytes (binary) consumed
    bool binary;             // binary DXF
    bool twoByteGroupCodes;  // binary group codes are 16-bit words
    FILE* stream;            // where bytes come from, or null for memory input
    const unsigned char* memory; // memory input (openMemory), or null
    size_t memorySize, memoryTaken; // its bytes; those buffered so far
    bool ownsStream;         // the reader opened it
    unsigned char* buffer;   // BUFFER_SIZE bytes and a line-feed sentinel after
                             // the valid ones; allocated at the first open
    int position, filled;    // next byte; valid bytes
    long long bytesRead;     // bytes taken from the stream since the open
    ReadProgress readProgress; // may be null
    void* readProgressData;
    bool endOfInput;         // the stream yielded nothing: it is not asked again
    unsigned char leading[LEADING_SIZE]; // the input's first bytes
    int leadingLength;
    kivoList<char> pushedBack; // bytes put back, taken last-in first-out
    char text[TEXT_SIZE + 1];  // the string most recently read
    int pendingGroupCode;
    bool hasPendingGroupCode;
    bool swapBytes;          // host is big-endian
    int nesting;             // open enterNesting() levels
    bool keepsComments;      // ASCII comments are held for takeComment
    kivoList<char*> heldComments; // their texts (heap copies), oldest first
    int firstComment;        // the next one takeComment gives
    char* givenComment;      // the text takeComment gave last, freed at the next
};

#endif
