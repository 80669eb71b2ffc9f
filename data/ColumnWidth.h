#pragma once

// Widths, in characters, of the text columns that the editors' entry boxes fill. The schema
// creates the columns with them and every box takes no more, so nothing typed can be
// refused by its column after the rest of the row was saved.
namespace ColumnWidth {

// Projects.Name, and Tasks.Project, which names a project.
inline constexpr int ProjectName = 50;
inline constexpr int ProjectDescription = 255;
inline constexpr int TaskDescription = 255;
inline constexpr int TaskScope = 255;
inline constexpr int Appointment = 50;

}
