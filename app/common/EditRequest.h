#pragma once

// What a list window asks its controller to do with a row (its Modify, ModifyTask and
// ModifyAppointment events). The numbers are the request codes those events carry.
enum class EditRequest : int {
    Add = 0,
    Edit = 1,
    Delete = 2,
    Archive = 3,
};
