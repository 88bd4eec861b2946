// kivoOutputFile: the named output of a run. A regular file, or a path where
// nothing is yet, is written to a temporary file in the same folder and
// renamed over the path only once it is complete, so that a failed run
// leaves the scene already there as it was. Anything else (a FIFO, a device,
// a terminal) is written directly.
#ifndef KIVO_OUTPUT_FILE_H
#define KIVO_OUTPUT_FILE_H

#include <cstdio>
#include <string>

class kivoOutputFile {
public:
    kivoOutputFile();
    // Discards what was not committed.
    ~kivoOutputFile();
    kivoOutputFile(const kivoOutputFile&) = delete;
    kivoOutputFile& operator=(const kivoOutputFile&) = delete;

    // Opens path for writing in binary mode. A new file gets the permissions
    // fopen would give it (0666 less the umask); a replaced one keeps its
    // mode. The temporary file is named ".kivo2vrml-" and six random
    // characters; until commit or discard, every terminating signal that a
    // handler can catch removes it first. Where none can be made beside a
    // path that names nothing yet (a folder that is not writable), the path
    // is written directly, as fopen does; beside an existing file, open
    // fails instead. False when the path cannot be written at all (also a
    // regular file that is not writable): nothing is then created or changed.
    bool open(const char* path);

    // The stream to write; null before open and after commit or discard.
    FILE* stream() const { return file; }

    // Closes the stream and, for a temporary file, renames it over the path.
    // False when a write, the close or the rename failed; the temporary file
    // is then removed and the path keeps what it held.
    bool commit();

    // Closes the stream and removes the temporary file, if any.
    void discard();

private:
    FILE* file;
    std::string temporaryPath; // empty when the path is written directly
    std::string targetPath;    // what the temporary replaces: the path, links resolved
    int pendingSlot;           // the temporary's place among those a signal removes; -1: none
};

#endif
