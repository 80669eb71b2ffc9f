#pragma once

// The queries of the data service's catalogue.
enum RecSource : long {
    rsProjects = 0,
    rsProjectTasks = 1,
    rsOpenTasksOf = 2,
    rsAppointments = 3,
    rsOpenTasks = 4,
    rsResources = 5,
    rsOpenDatedTasksOf = 6,
    rsArchive = 7,
    rsTasksOf = 8,
    rsDatedTasksOf = 9,
    rsOpenTasksByAssigned = 10,
    rsContacts = 11,
    rsSourceTasks = 12
};
