#pragma once

#include "app/common/RefreshTarget.h"
#include "app/clsApplication.h"

// The hub with its view slots and keyed sets in reach, as the view openers fill them.
class TestHub : public clsApplication
{
public:
    using clsApplication::WatchOtherDesks;
    using clsApplication::m_DataService;
    using clsApplication::m_ProjectWindows;
    using clsApplication::m_SourceWindows;
    using clsApplication::m_TaskWindows;
    using clsApplication::mf_Agent;
    using clsApplication::mf_Parent;
    using clsApplication::mo_Archive;
    using clsApplication::mo_ChangeNotices;
    using clsApplication::mo_Reminders;
    using clsApplication::mo_Projects;
    using clsApplication::mo_Tasks;
    using clsApplication::mo_Today;
};

// A view that only counts how often it was marked stale.
class FakeView : public RefreshTarget
{
public:
    void Refresh() override { ++cRefreshed; }
    int cRefreshed = 0;
};
