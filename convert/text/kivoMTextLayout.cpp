// kivoMTextLayout: greedy wrapping of each paragraph, word by word.
#include "convert/text/kivoMTextLayout.h"

#include <cmath>

#include "convert/text/kivoFontMetrics.h"

namespace kivoMTextLayout {

void wrap(kivoList<char>& lines, double width, kivoList<char>& scratch, kivoList<kivoTextRun>* runs, double height)
{
    if (!(width > 0) || !std::isfinite(width))
        return;
    scratch.clear();
    const char* text = lines.items();
    int n = lines.count();
    // the runs' starts and scales as they were: the bytes from..to-1 measured
    // piece by piece at their runs' heights
    kivoList<int> starts(runs ? runs->count() : 0);
    kivoList<double> scales(runs ? runs->count() : 0);
    for (int r = 0; runs && r < runs->count(); ++r) {
        starts.append(runs->at(r).start);
        double scale = runs->at(r).height / height;
        scales.append(scale > 0 && std::isfinite(scale) ? scale : 1);
    }
    int measured = 0; // the run of the last byte measured
    auto measure = [&](int from, int to) {
        if (starts.count() == 0)
            return kivoFontMetrics::width(text + from, static_cast<size_t>(to - from));
        while (measured + 1 < starts.count() && starts[measured + 1] <= from)
            ++measured;
        double total = 0;
        for (int at = from; at < to;) {
            int next = measured + 1 < starts.count() && starts[measured + 1] < to ? starts[measured + 1] : to;
            total += kivoFontMetrics::width(text + at, static_cast<size_t>(next - at)) * scales[measured];
            at = next;
            if (at < to)
                ++measured;
        }
        return total;
    };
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
        double gap = measure(i, blanks);
        double word = measure(blanks, end);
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
