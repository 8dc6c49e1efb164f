#include "store/DaoChangeStamps.h"

#include <cctype>

namespace corvane {

DaoTableStamp& DaoChangeStamps::Table(const std::string& name) {
    // Table names compare without case in SQL.
    std::string key = name;
    for (char& c : key) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    auto& stamp = tables_[key];
    if (!stamp) {
        stamp = std::make_unique<DaoTableStamp>();
    }
    return *stamp;
}

}  // namespace corvane
