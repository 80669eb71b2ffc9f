#pragma once

#include "tests/support/MsgBoxRecorder.h"

#include <QDate>
#include <QString>

#include <memory>

class TestDatabase;
class clsDataService;
class clsPickList;
class frmTask;

// What a view test opens over its fixture database (the data service, the pick lists, a
// recorder answering the message boxes), and the clean-up after each case.
class ViewFixture
{
public:
    // Once the fixture rows are in: the pick lists read them here.
    bool Connect(const TestDatabase& oDb, QString& sMsg);
    // The demo office's rows as of dToday, every password "demo", then Connect.
    bool ConnectDemo(const TestDatabase& oDb, const QDate& dToday, QString& sMsg);
    // Closes every window, lets deferred deletions run, forgets the hub and the services.
    void Release();
    // Closes every window and lets deferred deletions run.
    static void CloseWindows();
    // Speech and animation in their time, only quicker: there is no sound device here.
    static void QuickAgent();
    // The task editor as the task lists fill it: for an edit (tMode 1) with the stored task of
    // that description, for a new task (tMode 0) with the lists only.
    void FillTaskEditor(frmTask& fTask, const TestDatabase& oDb, const QString& sDescription, long tMode) const;

    std::shared_ptr<clsDataService> Service;
    std::shared_ptr<clsPickList> Pick;
    std::unique_ptr<MsgBoxRecorder> Boxes;
};
