#pragma once

#include <cstddef>
#include <list>

namespace corvane {

class CGraphicObj;

// A list of graphic objects that another list owns: the selection, the trunk sets that end at
// an intercom box. Forgetting an object leaves it alive.
class CGraphicObjLinks {
public:
    // A layout file says of each list whether it owns its objects.
    static constexpr bool kOwnsObjects = false;

    using Items = std::list<CGraphicObj*>;

    CGraphicObjLinks() = default;
    CGraphicObjLinks(const CGraphicObjLinks&) = delete;
    CGraphicObjLinks& operator=(const CGraphicObjLinks&) = delete;

    size_t GetCount() const { return items_.size(); }
    bool IsEmpty() const { return items_.empty(); }
    Items::const_iterator begin() const { return items_.begin(); }
    Items::const_iterator end() const { return items_.end(); }

    void AddHead(CGraphicObj* obj) { items_.push_front(obj); }
    void AddTail(CGraphicObj* obj) { items_.push_back(obj); }
    // Forgets the first entry that is the object; false when there was none.
    bool Remove(const CGraphicObj* obj);
    void Clear() { items_.clear(); }

private:
    Items items_;
};

}  // namespace corvane
