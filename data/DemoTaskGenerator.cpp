/*
 * Makes up tasks from fixed word lists, one per call of Next. Each random choice goes through
 * Below, which takes the next number from the engine seeded in the constructor. The order and
 * number of draws are therefore part of the result: adding, moving or dropping one changes the
 * tasks that follow for the same seed.
 */
#include "data/DemoTaskGenerator.h"

#include "data/NullValue.h"

#include <array>

namespace {

constexpr std::array kVerbs{"Prepare", "Review", "Update", "Draft", "Check", "Send", "Schedule", "Follow up on",
                            "Reconcile", "Finalize", "Chase", "Discuss", "Approve", "Revise", "File", "Print"};

constexpr std::array kObjects{"the quarterly budget", "supplier contracts", "the client proposal",
                              "last week's minutes", "the staff rota", "expense claims", "the backup plan",
                              "the insurance renewal", "the newsletter", "the lease terms", "the project timeline",
                              "the invoice batch", "the training schedule", "the risk register", "purchase orders",
                              "the cash flow forecast", "the meeting agenda", "the holiday calendar"};

constexpr std::array kEndings{"", " for Harper & Co", " with accounts", " before the board meeting",
                              " for the new starters", " with the web agency", " for the auditors",
                              " for next quarter", " with Ellen", " and tell the team", " by Friday"};

constexpr std::array kSentences{"Call back before noon.", "Waiting on figures from accounts.",
                                "Draft is in the shared folder.", "Client asked for a second copy.",
                                "Needs Ellen's sign-off first.", "Agreed at Monday's meeting.",
                                "Check the totals against last year.", "Send a reminder if no reply by Friday.",
                                "Two copies go to the filing cabinet.", "See the e-mail thread from last week.",
                                "Tom has the original paperwork.", "Keep the receipts for the auditors."};

// Next picks from this list and from kPriorities by fixed positions with weights, so reordering
// either changes how often each text appears.
constexpr std::array kStatuses{"Active", "Pending", "Suspense", "Terminated"};
constexpr std::array kPriorities{"High", "Normal", "Low"};
constexpr std::array kSources{"Phone", "E-mail", "Meeting", "Client Visit", "Internal"};

// Description lengths that read like a line typed into the task editor.
constexpr int kShortestDescription = 30;
constexpr int kLongestDescription = 50;
// Note bodies of this size give RTF documents of about 80 to 120 characters.
constexpr int kShortestNote = 30;
constexpr int kLongestNote = 70;

// The index is not checked, so it has to lie within this very list.
template <typename List>
QString Pick(const List& vList, int iIndex)
{
    return QString::fromUtf8(vList[size_t(iIndex)]);
}

}

// Both lists need at least one entry, because Next passes their sizes to Below.
DemoTaskGenerator::DemoTaskGenerator(QDate dToday, QStringList vProjects, QStringList vResources, std::uint32_t lSeed)
    : m_Today(dToday), m_Projects(std::move(vProjects)), m_Resources(std::move(vResources)), m_Engine(lSeed)
{
}

// Gives 0 to iLimit - 1. A limit of 0 would divide by zero.
int DemoTaskGenerator::Below(int iLimit)
{
    return int(m_Engine() % std::uint32_t(iLimit));
}

// Redraws the whole phrase until its length fits. "File the lease terms by Friday" has exactly 30
// characters and is kept; "Follow up on the insurance renewal before the board meeting" has 59 and
// is dropped. After 50 misses the last draw is used, cut at 50 characters but possibly shorter
// than 30.
QString DemoTaskGenerator::Description()
{
    QString sText;
    // Most draws fit at once. The draws are separate statements: the operands of "+" may
    // be evaluated in any order, which would make the sequence depend on the compiler.
    for (int iTry = 0; iTry < 50; ++iTry) {
        const QString sVerb = Pick(kVerbs, Below(int(kVerbs.size())));
        const QString sObject = Pick(kObjects, Below(int(kObjects.size())));
        const QString sEnding = Pick(kEndings, Below(int(kEndings.size())));
        sText = sVerb + QLatin1Char(' ') + sObject + sEnding;
        if (sText.size() >= kShortestDescription && sText.size() <= kLongestDescription)
            break;
    }
    return sText.left(kLongestDescription);
}

// A first sentence of 30 characters or more stands alone. The sentences have 22 to 38 characters,
// so one addition is enough and fits: at most 29 + 1 + 38 = 68.
QString DemoTaskGenerator::Notes()
{
    QString sText = Pick(kSentences, Below(int(kSentences.size())));
    for (int iTry = 0; sText.size() < kShortestNote && iTry < 50; ++iTry) {
        const QString sMore = Pick(kSentences, Below(int(kSentences.size())));
        if (sText.size() + 1 + sMore.size() <= kLongestNote)
            sText += QLatin1Char(' ') + sMore;
    }
    return sText;
}

DemoTask DemoTaskGenerator::Next()
{
    DemoTask oTask;
    oTask.Project = m_Projects.at(Below(int(m_Projects.size())));
    oTask.Assigned = m_Resources.at(Below(int(m_Resources.size())));
    oTask.Description = Description();

    // 0 to 4 give Null, 5 an empty text and 6 to 9 a reference from REF-1000 to REF-9999.
    const int iScope = Below(10);
    oTask.Scope = iScope < 5 ? NullValue() : iScope < 6 ? QVariant(QString()) : QVariant(QStringLiteral("REF-%1").arg(1000 + Below(9000)));

    // Work started up to five months ago or starts within the month; some has no due date.
    const int iStart = Below(180) - 150;
    oTask.Start = Day(iStart);
    // Due 1 to 45 days after the start, so never before it; 8 in 100 get Null. The second draw
    // happens only when a date is needed.
    oTask.Complete = Below(100) < 8 ? NullValue() : QVariant(Day(iStart + 1 + Below(45)));
    oTask.Created = Below(100) < 3 ? NullValue() : QVariant(Day(iStart - Below(10)));

    // Out of 100 draws, 55 stand for Active, 15 for Pending, 10 for Suspense and 20 for
    // Terminated, whatever the dates are.
    const int iStatus = Below(100);
    oTask.Status = Pick(kStatuses, iStatus < 55 ? 0 : iStatus < 70 ? 1 : iStatus < 80 ? 2 : 3);
    const int iPriority = Below(10);
    oTask.Priority = Pick(kPriorities, iPriority < 2 ? 0 : iPriority < 8 ? 1 : 2);
    oTask.Source = Pick(kSources, Below(int(kSources.size())));
    oTask.Notes = Notes();
    return oTask;
}
