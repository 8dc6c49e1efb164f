/*
 * Builds the store's one exception type, classifies a failure as one row's refusal, and routes a
 * failure's description to the interface's database error box, using a fixed notice when the
 * description is empty.
 */
#include "store/DaoException.h"

#include <sqlite3.h>

#include "platform/UiBridge.h"

namespace corvane {
namespace {

constexpr const char* kNoErrorInformation =
    "No error information available.\n\nThe diagnostic log may tell more about what went "
    "wrong.";

}  // namespace

CDaoException::CDaoException(const std::string& description, int code)
    : std::runtime_error(description), description_(description), code_(code) {}

bool IsRowRefused(const CDaoException& e) {
    // Code may be an extended result code, and its low byte is the primary code, so
    // SQLITE_CONSTRAINT_DATATYPE from a numeric overflow counts as SQLITE_CONSTRAINT.
    const int primary = e.Code() & 0xFF;
    return primary == SQLITE_CONSTRAINT || primary == SQLITE_MISMATCH || primary == SQLITE_TOOBIG;
}

void ReportDaoException(const CDaoException& e, const std::string& format) {
    Ui().ReportDatabaseError(format,
                             e.Description().empty() ? kNoErrorInformation : e.Description());
}

}  // namespace corvane
