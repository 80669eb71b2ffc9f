#pragma once

class QMdiArea;
class QWidget;

// The main window as its child windows see it: a window with an area they open in. The
// main window implements it, so the windows below the hub need not know the main window.
class MdiHost
{
public:
    virtual ~MdiHost() = default;

    virtual QMdiArea* MdiArea() const = 0;
    // The main window itself, for its frame and icon.
    virtual QWidget* HostWindow() = 0;

    // The main window on screen, if any.
    static MdiHost* OpenMainWindow();
};
