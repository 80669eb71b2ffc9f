#pragma once

// A view controller the hub can mark stale. Refresh only marks: the view re-reads its data
// the next time its window is activated.
class RefreshTarget
{
public:
    virtual ~RefreshTarget() = default;
    virtual void Refresh() = 0;
};
