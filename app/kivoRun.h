// kivoRun: one conversion from start to end. Opens the DXF input, reads the
// drawing, opens the VRML output, converts and writes, and turns every
// failure into one message on standard error and the exit status -1.
#ifndef KIVO_RUN_H
#define KIVO_RUN_H

struct kivoCommandLine;

// Converts the drawing named by the settings (or standard input) to VRML in
// the output file (or standard output). Returns 0 when the VRML text was
// written completely, -1 otherwise, after one of the messages
// "Unexpected error opening file from stdin\n",
// "Error opening file for reading: %s\n",
// "Output file is the input file: %s\n" (the output path: nothing is read
// or written), "DXF read error in line: %d\n" (followed by what the input
// is when it is a DWG drawing or an archive: explainForeignInput),
// "Error opening file for writing: %s\n", "Error during conversion\n" or
// "Error writing file: %s\n" (the path, or "stdout").
// With no input path and standard input a terminal, prints the usage
// message instead of waiting. No output file is created or truncated unless
// the drawing was read, and a named regular file is replaced only by a
// complete scene: on every failure it keeps its old bytes.
// A message printed more than 100 times, byte for byte the same, is left
// out after its hundredth copy, and one line at the end of the run says how
// many copies were left out. mayShowProgress false keeps the progress line
// (kivoProgress) off, for a run that is one drawing of several.
// endsProcess true (the process exits after the run, as one drawing's
// kivo2vrml does) leaves the model's memory to the exit instead of
// releasing it block by block; at most one run of a process may say so.
int kivoRun(const kivoCommandLine& settings, bool mayShowProgress = true, bool endsProcess = false);

#endif
