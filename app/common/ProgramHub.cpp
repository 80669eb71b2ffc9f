/*
 * Holds the one hub pointer, null until SetGApp, never deleted here.
 */
#include "app/common/ProgramHub.h"

namespace {
ProgramHub* goApp = nullptr;
}

ProgramHub* gApp()
{
    return goApp;
}

void SetGApp(ProgramHub* oApp)
{
    goApp = oApp;
}
