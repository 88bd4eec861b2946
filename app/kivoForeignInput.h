// kivoForeignInput: what an input that does not read as DXF is, told by its
// first bytes, so that a user handed a DWG drawing or a compressed file
// learns what to do with it instead of only a line number.
#ifndef KIVO_FOREIGN_INPUT_H
#define KIVO_FOREIGN_INPUT_H

class kivoReader;

// After a failed read from reader: when the input's first bytes are those
// of a DWG drawing, prints "This is a DWG drawing (%s): kivo2vrml reads
// DXF; save it as DXF first\n" with its version text (AC1032); when they
// are those of a gzip, zip, bzip2, xz, zstd, 7-Zip or RAR file, prints
// "This is a %s archive: kivo2vrml reads DXF; unpack it first\n" with that
// name. Prints nothing for any other input.
void explainForeignInput(const kivoReader& reader);

#endif
