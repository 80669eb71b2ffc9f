#pragma once

#include "dayglass/DayglassControl.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

// A window with the control above a line edit ("next"), shown.
struct ControlAboveEdit
{
    ControlAboveEdit()
    {
        auto* pLayout = new QVBoxLayout(&Window);
        Control = new DayglassControl(&Window);
        Next = new QLineEdit(&Window);
        Next->setObjectName(QStringLiteral("next"));
        pLayout->addWidget(Control);
        pLayout->addWidget(Next);
        Control->InitProperties();
        Window.show();
    }

    QWidget Window;
    DayglassControl* Control;
    QLineEdit* Next;
};
