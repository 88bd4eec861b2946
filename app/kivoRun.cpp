// kivoRun: one conversion from start to end.
#include "app/kivoRun.h"

#include "app/kivoCommandLine.h"

int kivoRun(const kivoCommandLine& settings)
{
    (void)settings;
    return -1;
}
