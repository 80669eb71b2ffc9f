#pragma once

// What a view changed, so that the hub marks the others that show it stale
// (clsApplication::UpdateProgram). The values are the update types of the hub's refresh table.
enum class UpdateType : int {
    TodayTasksSaved = 0,
    MasterListSaved = 1,
    ProjectTasksSaved = 2,
    ProjectAddedOrDeleted = 3,
    ResourceTasksSaved = 4,
    ProjectsSaved = 5,
    TaskUnarchived = 6,
    SourceTasksSaved = 7,
};
