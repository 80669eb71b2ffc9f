#pragma once

#include "app/common/ListControl.h"
#include "app/common/RefreshTarget.h"

// What the hub asks of the projects list controller besides Refresh: to show its window, to
// mark its list of projects stale, and to fill a list (the main window's) with the names.
class ProjectListTarget : public RefreshTarget
{
public:
    virtual void Show() = 0;
    virtual void RefreshProjects() = 0;
    virtual void LoadQuickView(ListControl lst) = 0;
};
