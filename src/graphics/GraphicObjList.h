#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <memory>

#include "graphics/GraphicObj.h"

namespace corvane {

class CGraphicObjLinks;

// What a hit test found: the code, the object and its key (the object's GetId).
struct GraphicHit {
    HitCode code = HitCode::Nothing;
    int32_t key = 0;
    CGraphicObj* object = nullptr;
};

// A list that owns its graphic objects, with list-wide operations. Walked as plain pointers;
// whatever else refers to an object must let go of it before the list deletes it.
class CGraphicObjList {
public:
    // A layout file says of each list whether it owns its objects.
    static constexpr bool kOwnsObjects = true;

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using iterator_concept = std::forward_iterator_tag;
        using value_type = CGraphicObj*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = CGraphicObj*;

        const_iterator() = default;
        explicit const_iterator(std::list<std::unique_ptr<CGraphicObj>>::const_iterator it)
            : it_(it) {}
        CGraphicObj* operator*() const { return it_->get(); }
        const_iterator& operator++() {
            ++it_;
            return *this;
        }
        const_iterator operator++(int) {
            const const_iterator before = *this;
            ++it_;
            return before;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        std::list<std::unique_ptr<CGraphicObj>>::const_iterator it_;
    };

    CGraphicObjList() = default;
    CGraphicObjList(const CGraphicObjList&) = delete;
    CGraphicObjList& operator=(const CGraphicObjList&) = delete;

    size_t GetCount() const { return items_.size(); }
    bool IsEmpty() const { return items_.empty(); }
    const_iterator begin() const { return const_iterator(items_.begin()); }
    const_iterator end() const { return const_iterator(items_.end()); }

    void AddHead(std::unique_ptr<CGraphicObj> obj) { items_.push_front(std::move(obj)); }
    void AddTail(std::unique_ptr<CGraphicObj> obj) { items_.push_back(std::move(obj)); }
    // Deletes the object when it is in the list; false when it is not.
    bool Delete(const CGraphicObj* obj);
    void DeleteAll() { items_.clear(); }

    // Head first.
    void DrawAll(GraphicPainter& painter, const GraphicDrawContext& context) const;
    // The first object whose GetId is the key; null when there is none.
    CGraphicObj* FindById(int32_t key) const;
    // Raises the size to the largest right and bottom of the objects.
    void GetExtent(GraphicSize& size) const;
    // The first object from the head that is hit.
    GraphicHit HitTest(GraphicPoint point, const GraphicOptions& options) const;
    // Whether an object with the key exists and is visible.
    bool IsShown(int32_t key, const GraphicOptions& options) const;
    void ShowAll(bool visible);
    // Selects the visible objects whose rectangle meets the rectangle and deselects the
    // others, keeping the selection list in step (captions at its head, others at its tail).
    // Returns whether any object changed.
    bool SelectInRect(const GraphicRect& rect, const GraphicOptions& options,
                      CGraphicObjLinks& selection) const;

private:
    std::list<std::unique_ptr<CGraphicObj>> items_;
};

}  // namespace corvane
