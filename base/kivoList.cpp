// The process-ending diagnostic of kivoList: growth beyond what a 32-bit
// capacity can hold.
#include "base/kivoList.h"

#include "base/kivoDiagnostics.h"

void kivoListTooLarge()
{
    kivoDiagnostics::print("List too large\n");
    std::exit(-1);
}
