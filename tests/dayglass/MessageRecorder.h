#pragma once

#include "dayglass/DayglassMessages.h"

#include <QList>

// Answers the library's message boxes and beeps for the length of a test.
class MessageRecorder
{
public:
    MessageRecorder()
    {
        DayglassMessages::SetResponder([this](const DayglassMessages::Request& oRequest) {
            Requests << oRequest;
        });
    }
    ~MessageRecorder() { DayglassMessages::SetResponder({}); }

    QList<DayglassMessages::Request> Requests;
};
