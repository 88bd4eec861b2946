// kivoBatch: a run of kivo2vrml on several drawings. Each drawing is
// converted as a run of its own would convert it, into a file of its own,
// several at a time; their messages are told apart by the drawing's path.
#ifndef KIVO_BATCH_H
#define KIVO_BATCH_H

struct kivoCommandLine;

// Converts every drawing of settings.inputPaths (two or more, none "-") to
// NAME.wrl, NAME being the drawing's file name without its extension: in
// the folder settings.outputPath, or beside the drawing when it is null.
// Drawings convert in parallel, on as many threads as the machine has cores
// (at most one per drawing); a failed drawing does not stop the others.
// Every message about a drawing begins with its path and ": ", and the
// messages of each drawing come together, in the order of the command line.
// Returns 0 when every drawing was converted; otherwise -1, after
// "Converted %d of %d drawings\n". Before converting anything, -1 with
// "Output folder not found: %s\n" when outputPath is not a folder.
// A drawing whose scene would go to the file of a drawing before it fails
// with "Output file is written for another drawing: %s\n".
int kivoRunBatch(const kivoCommandLine& settings);

#endif
