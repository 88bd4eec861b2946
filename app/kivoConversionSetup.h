// kivoConversionSetup: the one place where the settings of a command line
// become the setup of a drawing's read and of its converter. The run, the
// regression tests and the fuzz targets all go through it, so that what
// they test is what kivo2vrml does.
#ifndef KIVO_CONVERSION_SETUP_H
#define KIVO_CONVERSION_SETUP_H

struct kivoCommandLine;
class kivoDrawing;
class kivoVrmlConverter;

// Before drawing.read: how tolerant the read is. With -a, groups outside
// any section are skipped and a drawing that ends without 0/EOF is read up
// to its end, each with a warning instead of failing the read; the classic
// reading otherwise.
void setUpDrawing(const kivoCommandLine& settings, kivoDrawing& drawing);

// After a successful read of inputSize bytes of DXF into drawing: the
// converter's settings from the drawing's header and the command line, in
// this order: the header's $FILLMODE, -e (always), -s (only when above 0),
// the fill mode forced on without -f, -l, the budget's input size and -m,
// -a, and the threads (threadsOf).
void setUpConverter(const kivoCommandLine& settings, const kivoDrawing& drawing, long long inputSize,
                    kivoVrmlConverter& converter);

// The cores this process may run on (its CPU affinity), at least 1.
int usableCores();
// The threads of one drawing's conversion: -j when given, otherwise the
// usable cores, at most DEFAULT_THREADS.
int threadsOf(const kivoCommandLine& settings);
const int DEFAULT_THREADS = 8;

#endif
