#pragma once

#include "app/common/RefreshTarget.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <type_traits>
#include <vector>

// The hub's open windows of one kind, one controller per name. Names that differ only in
// letter case are one key.
template <typename T>
class KeyedViews
{
public:
    // The controller under sKey, or null.
    std::shared_ptr<T> Find(const QString& sKey) const
    {
        const auto it = m_Views.find(Fold(sKey));
        return it == m_Views.end() ? nullptr : it->second;
    }

    // Stores oView under sKey, in place of any controller already there.
    void Add(const QString& sKey, std::shared_ptr<T> oView) { m_Views[Fold(sKey)] = std::move(oView); }

    // A key that is not there is ignored.
    void Remove(const QString& sKey) { m_Views.erase(Fold(sKey)); }

    int Count() const { return int(m_Views.size()); }

    void RefreshAll() const
    {
        static_assert(std::is_base_of_v<RefreshTarget, T>, "a keyed view must be refreshable");
        // A copy first: a controller's Refresh may close its window and so remove its entry.
        std::vector<std::shared_ptr<T>> vViews;
        for (const auto& [sKey, oView] : m_Views)
            vViews.push_back(oView);
        for (const auto& oView : vViews)
            if (oView)
                oView->Refresh();
    }

private:
    static QString Fold(const QString& sKey) { return sKey.toCaseFolded(); }

    std::map<QString, std::shared_ptr<T>> m_Views;
};

// A keyed controller: its window's closing removes it from its set from inside one of its
// own handlers, so it is deleted once the event loop runs again.
template <typename T>
std::shared_ptr<T> MakeKeyedView()
{
    static_assert(std::is_base_of_v<QObject, T>, "a keyed view is deleted through the event loop");
    return std::shared_ptr<T>(new T, [](T* pView) { pView->deleteLater(); });
}
