#pragma once

#include <QString>

// What the user chose or said: the command's name and how sure the recogniser was
// (0-100; a command chosen from the menu is 100).
struct AgentUserInput
{
    QString Name;
    long Confidence = 100;
    QString Voice; // the words heard; empty for a menu choice
};
