// kivoMTextLayout: the lines of an MTEXT as CAD lays them out: each
// paragraph's words wrapped at the MTEXT's reference width (group 41),
// measured with the advance widths of kivoFontMetrics, so that a note stays
// within the frame it was written in.
#ifndef KIVO_MTEXT_LAYOUT_H
#define KIVO_MTEXT_LAYOUT_H

#include "base/kivoList.h"
#include "convert/text/kivoTextContent.h"

namespace kivoMTextLayout {

// Wraps the lines (UTF-8, '\n' between paragraphs) at width capital
// heights of height: a word that would pass the width starts the next
// line, the blanks before it left out; a word wider than the width stands
// alone on its line. Nothing for a width not above 0 or not finite.
// scratch is working space. With runs, each run's bytes are measured at
// its own height, and its start moves with its bytes.
void wrap(kivoList<char>& lines, double width, kivoList<char>& scratch, kivoList<kivoTextRun>* runs = nullptr,
          double height = 1);

} // namespace kivoMTextLayout

#endif
