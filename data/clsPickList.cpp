#include "data/clsPickList.h"

#include "app/common/ListControl.h"
#include "data/RecordSet.h"
#include "data/clsDataService.h"

#include <QStringList>

clsPickList::clsPickList() = default;
clsPickList::~clsPickList() = default;

void clsPickList::Init(clsDataService& oDataService)
{
    m_Resources = oDataService.GetResources();
    m_Priorities = oDataService.GetPriorities();
    m_Sources = oDataService.GetSources();
    m_Categories = oDataService.GetCategory();
}

void clsPickList::LoadFromSet(RecordSet& oSet, const char* szText, const char* szItemData, ListControl& lst)
{
    if (oSet.RecordCount() == 0)
        return;
    for (oSet.MoveFirst(); !oSet.Eof(); oSet.MoveNext()) {
        // The index of the entry just added: in a sorted list it need not be the last.
        const int iIndex = lst.AddItem(oSet.Value(QLatin1String(szText)).toString());
        lst.SetItemData(iIndex, oSet.Value(QLatin1String(szItemData)).toInt());
    }
}

void clsPickList::LoadPickList(ListControl lst, long tList)
{
    switch (tList) {
    case plResources: LoadFromSet(*m_Resources, "Resource", "Authority", lst); break;
    case plPriority: LoadFromSet(*m_Priorities, "Priority", "ID", lst); break;
    case plSources: LoadFromSet(*m_Sources, "Source", "ID", lst); break;
    case plCategories: LoadFromSet(*m_Categories, "CatName", "CatType", lst); break;
    case plStatus:
        for (const char* szStatus : {"Active", "Pending", "Suspense", "Terminated"})
            lst.AddItem(QLatin1String(szStatus));
        break;
    default:
        break;
    }
    if (lst.Count() > 0)
        lst.SetCurrentIndex(0);
}
