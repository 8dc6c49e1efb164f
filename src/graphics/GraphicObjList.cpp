/*
 * Operations on the owning list. Deleting matches by address and frees the object; lookups and hit
 * tests walk from the head and stop at the first match. SelectInRect keeps each object's selected
 * flag and the given selection list in step.
 */
#include "graphics/GraphicObjList.h"

#include <algorithm>

#include "graphics/GraphicObjLinks.h"

namespace corvane {

bool CGraphicObjList::Delete(const CGraphicObj* obj) {
    // Matched by address; erasing the unique_ptr frees the object, so every link to it must
    // already be gone.
    const auto it =
        std::find_if(items_.begin(), items_.end(),
                     [obj](const std::unique_ptr<CGraphicObj>& item) { return item.get() == obj; });
    if (it == items_.end()) {
        return false;
    }
    items_.erase(it);
    return true;
}

void CGraphicObjList::DrawAll(GraphicPainter& painter, const GraphicDrawContext& context) const {
    for (CGraphicObj* obj : *this) {
        obj->Draw(painter, context);
    }
}

CGraphicObj* CGraphicObjList::FindById(int32_t key) const {
    const auto it =
        std::find_if(begin(), end(), [key](const CGraphicObj* obj) { return obj->GetId() == key; });
    return it == end() ? nullptr : *it;
}

void CGraphicObjList::GetExtent(GraphicSize& size) const {
    for (const CGraphicObj* obj : *this) {
        // Only raises the size, so several lists can add into one size in turn.
        size.cx = std::max(size.cx, obj->GetRect().right);
        size.cy = std::max(size.cy, obj->GetRect().bottom);
    }
}

GraphicHit CGraphicObjList::HitTest(GraphicPoint point, const GraphicOptions& options) const {
    for (CGraphicObj* obj : *this) {
        // From the head, so the most recently added of two overlapping objects is hit first.
        const HitCode code = obj->HitTest(point, options);
        if (code != HitCode::Nothing) {
            return {code, obj->GetId(), obj};
        }
    }
    return {};
}

bool CGraphicObjList::IsShown(int32_t key, const GraphicOptions& options) const {
    const CGraphicObj* obj = FindById(key);
    return obj != nullptr && obj->IsVisible(options);
}

void CGraphicObjList::ShowAll(bool visible) {
    for (CGraphicObj* obj : *this) {
        obj->Show(visible);
    }
}

bool CGraphicObjList::SelectInRect(const GraphicRect& rect, const GraphicOptions& options,
                                   CGraphicObjLinks& selection) const {
    bool changed = false;
    for (CGraphicObj* obj : *this) {
        // Hidden objects keep their selected state unchanged.
        if (!obj->IsVisible(options)) {
            continue;
        }
        // An object only partly inside the rectangle still counts as meeting it.
        const bool meets = rect.Intersects(obj->GetRect());
        if (meets && !obj->IsSelected()) {
            obj->Select(true);
            if (obj->IsCaption()) {
                selection.AddHead(obj);
            } else {
                selection.AddTail(obj);
            }
            changed = true;
        } else if (!meets && obj->IsSelected()) {
            obj->Select(false);
            selection.Remove(obj);
            changed = true;
        }
    }
    return changed;
}

}  // namespace corvane
