/*
 * Removes one non-owning entry by linear search; a duplicate needs another call.
 */
#include "graphics/GraphicObjLinks.h"

#include <algorithm>

namespace corvane {

bool CGraphicObjLinks::Remove(const CGraphicObj* obj) {
    const auto it = std::find(items_.begin(), items_.end(), obj);
    if (it == items_.end()) {
        return false;
    }
    items_.erase(it);
    return true;
}

}  // namespace corvane
