#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <random>

// One row of Tasks as the demo writes it. Dates are QDates or Null; Notes is plain text
// that the demo turns into RTF.
struct DemoTask
{
    QString Project;
    QString Assigned;
    QString Description;
    QVariant Scope;
    QVariant Start;
    QVariant Complete;
    QString Status;
    QString Priority;
    QString Source;
    QString Notes;
    QVariant Created;
};

// Makes any number of plausible tasks for benchmark databases. The same seed gives the
// same tasks (dated from the same day): std::mt19937's output is fixed by the standard,
// while the standard distributions differ between libraries, so none is used.
class DemoTaskGenerator
{
public:
    DemoTaskGenerator(QDate dToday, QStringList vProjects, QStringList vResources, std::uint32_t lSeed = 20250601);

    DemoTask Next();

private:
    int Below(int iLimit);
    QDate Day(int iOffset) const { return m_Today.addDays(iOffset); }
    QString Description();
    QString Notes();

    QDate m_Today;
    QStringList m_Projects;
    QStringList m_Resources;
    std::mt19937 m_Engine;
};
