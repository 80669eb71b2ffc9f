#pragma once

#include <memory>

class ListControl;
class RecordSet;
class clsDataService;

// What a list or combo box is filled with.
enum PickListType : long { plResources = 0, plStatus = 1, plPriority = 2, plSources = 3, plCategories = 4 };

// The fixed choices of the program, read once from the lookup tables when initialised.
class clsPickList
{
public:
    clsPickList();
    ~clsPickList();

    void Init(clsDataService& oDataService);
    void LoadPickList(ListControl lst, long tList);

private:
    static void LoadFromSet(RecordSet& oSet, const char* szText, const char* szItemData, ListControl& lst);

    std::unique_ptr<RecordSet> m_Resources;
    std::unique_ptr<RecordSet> m_Priorities;
    std::unique_ptr<RecordSet> m_Sources;
    std::unique_ptr<RecordSet> m_Categories;
};
