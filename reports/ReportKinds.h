#pragma once

// The 32-bit codes of the report tables: template keys (clsProgConfig::GetTemplate), report
// modes and export types.
enum class tRptType : int {
    rtAssignments = 0, rtTask = 1, rtToday = 2, rtAppointment = 3, rtProject = 4, rtTodayAssigned = 5,
    rtAppointmentSummary = 6, rtTaskMaster = 7, rtSource = 8, rtProjectMasterStatus = 9,
    rtProjectMasterAssigned = 10, rtProjectList = 11
};
enum class tRptMode : int { rmView = 0, rmExport = 1, rmPrint = 2 };
enum class tExpType : int { etNone = -1, etWord = 0, etRichText = 1, etPdf = 2, etExcel = 3 };
using enum tRptType;
using enum tRptMode;
using enum tExpType;
