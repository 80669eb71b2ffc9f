#pragma once

#include "dayglass/DayglassExport.h"

#include <QString>
#include <functional>

// The library's message boxes and beeps go through here, so a test or a host can answer
// them instead of real boxes.
class DAYGLASS_EXPORT DayglassMessages
{
public:
    enum class Icon { None, Error, Information };

    struct Request
    {
        bool IsBeep = false;
        QString Text;
        Icon IconKind = Icon::None;
        QString Title;
    };

    using Responder = std::function<void(const Request&)>;

    // A box with an OK button.
    static void Show(const QString& sText, Icon eIcon, const QString& sTitle);
    // The system beep.
    static void Beep();

    // Installs the responder that answers instead; an empty one restores real boxes.
    static void SetResponder(Responder oResponder);
};
