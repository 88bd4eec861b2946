// The process-ending diagnostics of kivoList: growth beyond what a 32-bit
// capacity can hold and an index below zero.
#include "base/kivoList.h"

void kivoListTooLarge()
{
    std::fputs("List too large\n", stderr);
    std::exit(-1);
}

void kivoListBadIndex(int index)
{
    std::fprintf(stderr, "List index out of range: %d\n", index);
    std::exit(-1);
}
