// kivoMTextLayout: greedy wrapping of each paragraph, word by word.
#include "convert/text/kivoMTextLayout.h"

#include <cmath>

#include "convert/text/kivoFontMetrics.h"

namespace kivoMTextLayout {

void wrap(kivoList<char>& lines, double width, kivoList<char>& scratch, kivoList<kivoTextRun>* runs)
{
    if (!(width > 0) || !std::isfinite(width))
        return;
    const double blank = kivoFontMetrics::advance(' ');
    scratch.clear();
    const char* text = lines.items();
    int n = lines.count();
    double used = 0;      // the width of the line being laid, up to its last word
    bool lineHasWord = false;
    int run = 0;          // the first run whose start is not yet moved
    auto moveRuns = [&](int from, int to) {
        // the runs that start among the bytes from..to-1 of lines start where they went
        while (runs && run < runs->count() && runs->at(run).start < to) {
            if (runs->at(run).start >= from)
                runs->at(run).start = scratch.count();
            ++run;
        }
    };
    for (int i = 0; i < n;) {
        if (text[i] == '\n') {
            moveRuns(i, i + 1);
            scratch.append('\n');
            used = 0;
            lineHasWord = false;
            ++i;
            continue;
        }
        // the blanks before the next word, then the word
        int blanks = i;
        while (blanks < n && text[blanks] == ' ')
            ++blanks;
        int end = blanks;
        while (end < n && text[end] != ' ' && text[end] != '\n')
            ++end;
        double gap = (blanks - i) * blank;
        double word = kivoFontMetrics::width(text + blanks, static_cast<size_t>(end - blanks));
        if (lineHasWord && end > blanks && used + gap + word > width) {
            scratch.append('\n');
            moveRuns(i, blanks);
            used = word;
        } else {
            for (int k = i; k < blanks; ++k) {
                moveRuns(k, k + 1);
                scratch.append(' ');
            }
            used += gap + word;
        }
        for (int k = blanks; k < end; ++k) {
            moveRuns(k, k + 1);
            scratch.append(text[k]);
        }
        lineHasWord = lineHasWord || end > blanks;
        i = end;
    }
    moveRuns(n, n + 1);
    lines.clear();
    for (int i = 0; i < scratch.count(); ++i)
        lines.append(scratch[i]);
}

} // namespace kivoMTextLayout
