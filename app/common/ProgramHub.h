#pragma once

#include "app/common/UpdateType.h"

class QString;

// The running program's hub as the views see it: what a view tells it when it closes or
// changes data. The hub implements it; the views reach it through gApp().
class ProgramHub
{
public:
    virtual void RemoveProjectMember(const QString& sKey) = 0;
    virtual void RemoveSourceMember(const QString& sKey) = 0;
    virtual void RemoveTaskMember(const QString& sKey) = 0;
    // Marks stale the views that a change of this kind (0-7) concerns, then every keyed view.
    virtual void UpdateProgram(UpdateType tUpdateType) = 0;

protected:
    ~ProgramHub() = default;
};

// The program-wide hub, set by the start-up routine before it starts the hub.
ProgramHub* gApp();
void SetGApp(ProgramHub* oApp);
