/*
 * Builds and edits one layout's object graph. Adding creates each object with its caption, links
 * them, then moves both into their owning lists. Deleting unlinks a trunk set from both its ends
 * and takes objects and captions out of the selection before their list frees them.
 * DeleteAllObjects always draws a new epoch first, and RemoveHiddenIntercoms does so whenever it
 * deletes anything. Hit testing and the extent walk the four lists in fixed orders.
 */
#include "graphics/GraphicLayout.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "graphics/CaptionObj.h"
#include "graphics/IcomObj.h"
#include "graphics/IntercomPairKey.h"
#include "graphics/TrunkSetObj.h"

namespace corvane {

CGraphicLayout::CGraphicLayout() {
    // Each layout starts with its own epoch, so no two layouts share one.
    NewEpoch();
}

void CGraphicLayout::NewEpoch() {
    // One counter for all layouts; it is atomic, so layouts built on different threads still get
    // distinct values, and pre-increment means 0 is never issued.
    static std::atomic<uint64_t> last{0};
    epoch_ = ++last;
}

CIcomObj* CGraphicLayout::FindIntercom(int32_t number) const {
    return GraphicCast<CIcomObj>(intercoms_.FindById(number));
}

CTrunkSetObj* CGraphicLayout::FindTrunkSet(int32_t key) const {
    return GraphicCast<CTrunkSetObj>(trunkSets_.FindById(key));
}

CIcomObj& CGraphicLayout::AddIntercom(int32_t number, GraphicPoint centre,
                                      const std::string& text) {
    auto intercom = std::make_unique<CIcomObj>();
    auto caption = std::make_unique<CIcomCaption>();
    // The intercom gets its caption's pointer before the list takes ownership; the returned
    // reference stays valid until the list deletes the object.
    intercom->Init(number, centre.x, centre.y, caption.get(), text);
    CIcomObj& added = *intercom;
    intercomCaptions_.AddHead(std::move(caption));
    intercoms_.AddHead(std::move(intercom));
    return added;
}

CTrunkSetObj& CGraphicLayout::AddTrunkSet(CIcomObj& first, CIcomObj& second,
                                          const TrunkSetCounts& counts) {
    auto trunkSet = std::make_unique<CTrunkSetObj>();
    auto caption = std::make_unique<CTrunkSetCaption>();
    // The set's key is derived from both ends' ids, so it is looked up by the pair of intercoms.
    trunkSet->Attach(MakePairKey(first.GetId(), second.GetId()), &first, &second, caption.get());
    trunkSet->SetTrunkCounts(counts);
    CTrunkSetObj& added = *trunkSet;
    trunkSetCaptions_.AddHead(std::move(caption));
    trunkSets_.AddHead(std::move(trunkSet));
    return added;
}

bool CGraphicLayout::SelectObject(CGraphicObj& obj) {
    if (obj.IsSelected()) {
        return false;
    }
    obj.Select(true);
    // Keeps the header's rule of captions at the head and other objects at the tail, the same rule
    // SelectInRect follows.
    if (obj.IsCaption()) {
        selection_.AddHead(&obj);
    } else {
        selection_.AddTail(&obj);
    }
    return true;
}

bool CGraphicLayout::DeselectObject(CGraphicObj& obj) {
    if (!obj.IsSelected()) {
        return false;
    }
    obj.Select(false);
    selection_.Remove(&obj);
    return true;
}

void CGraphicLayout::ClearSelection() {
    for (CGraphicObj* obj : selection_) {
        // Flags are cleared before the list is emptied; the objects themselves stay.
        obj->Select(false);
    }
    selection_.Clear();
}

void CGraphicLayout::DeleteAllObjects() {
    // The epoch changes before anything is freed, so whoever holds an object sees the new value.
    NewEpoch();
    ClearSelection();
    intercoms_.DeleteAll();
    trunkSets_.DeleteAll();
    intercomCaptions_.DeleteAll();
    trunkSetCaptions_.DeleteAll();
}

void CGraphicLayout::DeleteTrunkSet(CTrunkSetObj* trunkSet) {
    for (CIcomObj* end : {trunkSet->FirstEnd(), trunkSet->SecondEnd()}) {
        if (end != nullptr) {
            // Repeated until Remove fails, because a set whose two ends are one box is listed
            // twice in that box's list.
            while (end->TrunkSets().Remove(trunkSet)) {
            }
        }
    }
    if (CTrunkSetCaption* caption = trunkSet->Caption()) {
        // Out of the selection first, so the selection never holds a freed caption.
        selection_.Remove(caption);
        trunkSetCaptions_.Delete(caption);
    }
    selection_.Remove(trunkSet);
    trunkSets_.Delete(trunkSet);
}

size_t CGraphicLayout::RemoveHiddenIntercoms() {
    // Collected first, because deleting from intercoms_ while walking it would break the walk.
    std::vector<CIcomObj*> hidden;
    for (CGraphicObj* obj : intercoms_) {
        if (!obj->VisibleFlag()) {
            hidden.push_back(static_cast<CIcomObj*>(obj));
        }
    }
    // The epoch changes only when something is deleted; returning 0 leaves it as it was.
    if (!hidden.empty()) {
        NewEpoch();
    }
    for (CIcomObj* intercom : hidden) {
        // A set whose two ends are this box is listed twice.
        std::vector<CTrunkSetObj*> trunkSets;
        for (CGraphicObj* obj : intercom->TrunkSets()) {
            auto* trunkSet = static_cast<CTrunkSetObj*>(obj);
            // Copied and deduplicated, because DeleteTrunkSet edits this box's list while it runs
            // and must not free a set twice.
            if (std::find(trunkSets.begin(), trunkSets.end(), trunkSet) == trunkSets.end()) {
                trunkSets.push_back(trunkSet);
            }
        }
        for (CTrunkSetObj* trunkSet : trunkSets) {
            // A set joining this box to another hidden box also leaves that box's list, so the
            // other box's later pass never sees it.
            DeleteTrunkSet(trunkSet);
        }
        if (CIcomCaption* caption = intercom->Caption()) {
            selection_.Remove(caption);
            intercomCaptions_.Delete(caption);
        }
        selection_.Remove(intercom);
        intercoms_.Delete(intercom);
    }
    return hidden.size();
}

GraphicHit CGraphicLayout::HitTestAll(GraphicPoint point, const GraphicOptions& options) const {
    for (const CGraphicObjList* list :
         {&trunkSetCaptions_, &intercomCaptions_, &intercoms_, &trunkSets_}) {
        const GraphicHit hit = list->HitTest(point, options);
        if (hit.code != HitCode::Nothing) {
            return hit;
        }
    }
    return {};
}

GraphicSize CGraphicLayout::GetExtent() const {
    GraphicSize size;
    for (const CGraphicObjList* list :
         {&intercoms_, &trunkSets_, &intercomCaptions_, &trunkSetCaptions_}) {
        list->GetExtent(size);
    }
    // A margin of 10: objects reaching right 300 and bottom 200 give 310 by 210.
    return {size.cx + 10, size.cy + 10};
}

}  // namespace corvane
