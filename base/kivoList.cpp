// The process-ending diagnostics of kivoList: growth beyond what a 32-bit
// capacity can hold and an index below zero.
#include "base/kivoList.h"

#include "base/kivoDiagnostics.h"

void kivoListTooLarge()
{
    kivoDiagnostics::print("List too large\n");
    std::exit(-1);
}

void kivoListBadIndex(int index)
{
    kivoDiagnostics::print("List index out of range: %d\n", index);
    std::exit(-1);
}
