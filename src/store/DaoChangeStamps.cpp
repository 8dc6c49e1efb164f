#include "store/DaoChangeStamps.h"

namespace corvane {

DaoTableStamp& DaoChangeStamps::Table(const std::string& name) {
    // Table names compare without case in SQL, for the letters A to Z only.
    std::string key = name;
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    auto& stamp = tables_[key];
    if (!stamp) {
        stamp = std::make_unique<DaoTableStamp>();
    }
    return *stamp;
}

}  // namespace corvane
