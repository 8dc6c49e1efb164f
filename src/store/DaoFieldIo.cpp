/*
 * Converts values between engine columns and bound members in both directions. Reading goes
 * through DaoRawColumn, taken either from a live statement or from a stored DaoValue. LoadField
 * turns it into the member's type, throwing CDaoException with SQLITE_MISMATCH for a kind the
 * member cannot take, or with a constraint code for a number out of range. Writing visits the
 * member's variant to bind it in the form its column stores. The small Field helpers at the end
 * forward the member's edit tracking through the same variant, so callers never name the member's
 * type.
 */
#include "store/DaoFieldIo.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>

#include "log/DiagLogSource.h"
#include "log/LogLevels.h"
#include "platform/Format.h"
#include "store/DaoException.h"
#include "store/DaoStatement.h"

namespace corvane {
namespace {

// SQLITE_MISMATCH is one of the codes IsRowRefused accepts, so a value of the wrong kind refuses
// only its own row.
[[noreturn]] void ConversionError(const std::string& column) {
    throw CDaoException(StrFormat("Data type conversion error in column %s.", column.c_str()),
                        SQLITE_MISMATCH);
}

// The engine's own code for a value that its column does not take.
[[noreturn]] void Overflow(const std::string& column, int64_t value) {
    throw CDaoException(StrFormat("Numeric field overflow in column %s (%lld).", column.c_str(),
                                  static_cast<long long>(value)),
                        SQLITE_CONSTRAINT_DATATYPE);
}

// A whole number from a numeric column; text and fractions are not numbers of this store.
int64_t WholeNumber(const DaoRawColumn& raw, const std::string& column) {
    // An integer passes as it is; width is checked only afterwards, by Narrow.
    if (raw.type == SQLITE_INTEGER) {
        return raw.integer;
    }
    // A real counts only if it is finite, whole and below 9.0e15 in magnitude, so the cast below
    // is exact: 42.0 gives 42, while 42.5 or 1e16 falls through to the conversion error.
    if (raw.type == SQLITE_FLOAT && std::isfinite(raw.real) && std::trunc(raw.real) == raw.real &&
        std::fabs(raw.real) < 9.0e15) {
        return static_cast<int64_t>(raw.real);
    }
    // Text, blobs and rejected reals all end here; ConversionError never returns, so no value
    // follows it.
    ConversionError(column);
}

template <typename Int>
Int Narrow(int64_t value, const std::string& column) {
    // The check uses the target type's own limits: Narrow<int16_t> of 40000 throws, because 40000
    // is above 32767, while -32768 passes.
    if (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max()) {
        Overflow(column, value);
    }
    return static_cast<Int>(value);
}

}  // namespace

// The column's storage type is read first, and then only the accessor for that type is called; a
// blob takes the default branch and is read through ColumnText.
DaoRawColumn RawColumnOf(const DaoStatement& stmt, int column) {
    DaoRawColumn raw;
    raw.type = stmt.ColumnType(column);
    switch (raw.type) {
        case SQLITE_INTEGER:
            raw.integer = stmt.ColumnInteger(column);
            break;
        case SQLITE_FLOAT:
            raw.real = stmt.ColumnReal(column);
            break;
        case SQLITE_NULL:
            break;
        default:
            raw.text = stmt.ColumnText(column);
            break;
    }
    return raw;
}

// A stored value that is neither null, integer nor real is handed over as text, so the same
// LoadField path serves both stored rows and live statements.
DaoRawColumn RawColumnOf(const DaoValue& value) {
    DaoRawColumn raw;
    if (value.IsNull()) {
        raw.type = SQLITE_NULL;
    } else if (value.IsInteger()) {
        raw.type = SQLITE_INTEGER;
        raw.integer = value.AsInteger();
    } else if (value.IsReal()) {
        raw.type = SQLITE_FLOAT;
        raw.real = value.AsReal();
    } else {
        raw.type = SQLITE_TEXT;
        raw.text = value.AsText();
    }
    return raw;
}

void LoadField(const CDaoFieldExchange::FieldRef& field, const std::string& column,
               const DaoRawColumn& raw) {
    // Null loads as null into every kind of member before any type check, so a null never raises a
    // conversion error.
    if (raw.type == SQLITE_NULL) {
        FieldLoadNull(field);
        return;
    }
    // The variant holds exactly one member pointer, and each branch converts for that member's
    // type. Numbers go through WholeNumber, so a boolean is any non-zero whole number (a stored -1
    // reads as true), and the two integer kinds are range-checked by Narrow.
    if (auto* f = std::get_if<DaoText*>(&field)) {
        // A text member takes any kind: integers in decimal, reals through %g (3.14159265 reads as
        // "3.14159"), and text through LoadText into the existing buffer.
        if (raw.type == SQLITE_INTEGER) {
            (*f)->Load(std::to_string(raw.integer));
        } else if (raw.type == SQLITE_FLOAT) {
            (*f)->Load(StrFormat("%g", raw.real));
        } else {
            (*f)->LoadText(raw.text);
        }
    } else if (auto* f = std::get_if<DaoBool*>(&field)) {
        (*f)->Load(WholeNumber(raw, column) != 0);
    } else if (auto* f = std::get_if<DaoInt16*>(&field)) {
        (*f)->Load(Narrow<int16_t>(WholeNumber(raw, column), column));
    } else if (auto* f = std::get_if<DaoInt32*>(&field)) {
        (*f)->Load(Narrow<int32_t>(WholeNumber(raw, column), column));
    } else if (auto* f = std::get_if<DaoDate*>(&field)) {
        WallTime time;
        // A date is accepted only as text that ParseDaoDate reads; a number stored in a date
        // column is a conversion error.
        if (raw.type != SQLITE_TEXT || !ParseDaoDate(raw.text, time)) {
            ConversionError(column);
        }
        (*f)->Load(time);
    }
}

void BindFieldToWrite(DaoStatement& stmt, int index, const CDaoFieldExchange::FieldRef& field,
                      const std::string& table, const std::string& column,
                      const DaoColumnType& type, const CDiagLogSource& log,
                      std::optional<std::string>& cut) {
    // std::visit instantiates the lambda once for each member type, and the if constexpr chain
    // picks the binding for that type at compile time.
    std::visit(
        [&](auto* f) {
            using Field = std::remove_pointer_t<decltype(f)>;
            if (f->IsNull()) {
                stmt.BindNull(index);
                return;
            }
            if constexpr (std::is_same_v<Field, DaoText>) {
                const std::string& text = f->Value();
                // Empty text binds as null, so an empty string is never stored and reads back as a
                // null member.
                if (text.empty()) {
                    stmt.BindNull(index);
                    return;
                }
                // A width of zero or less sets no limit. With a width of 10 and a 14-character
                // text, a copy is cut, the full original is logged, the copy is bound and handed
                // back through cut. If CutToWidth returns false, the full text is bound below.
                if (type.width > 0 && text.size() > static_cast<size_t>(type.width)) {
                    std::string shorter = text;
                    if (CutToWidth(shorter, type.width)) {
                        log.Printf(loglevel::kNotice, "Text cut to %d characters for %s.%s: \"%s\"",
                                   type.width, table.c_str(), column.c_str(), text.c_str());
                        stmt.BindText(index, shorter);
                        cut = std::move(shorter);
                        return;
                    }
                }
                // The member's own text is bound without a copy, which is why the member must stay
                // unchanged until the statement runs; the cut copy above is a local and goes
                // through BindText instead.
                stmt.BindTextUncopied(index, text);
            } else if constexpr (std::is_same_v<Field, DaoDate>) {
                // Dates are stored as text in FormatDaoDate's form, the form that ParseDaoDate in
                // LoadField reads back.
                stmt.BindText(index, FormatDaoDate(f->Value()));
            } else if constexpr (std::is_same_v<Field, DaoBool>) {
                // True binds -1, the form a Boolean column stores; reading treats any non-zero
                // value as true.
                stmt.BindInteger(index, f->Value() ? -1 : 0);
            } else {
                const int64_t v = f->Value();
                // Both integer members reach this branch. For a column known to be Integer,
                // Narrow<int16_t> throws for 40000 before anything is bound, and its result is
                // discarded. A Long column takes the full value.
                if (type.type == DaoType::Integer && type.known) {
                    Narrow<int16_t>(v, column);
                }
                stmt.BindInteger(index, v);
            }
        },
        field);
}

DaoValue FieldValue(const CDaoFieldExchange::FieldRef& field) {
    return std::visit(
        [](auto* f) -> DaoValue {
            using Field = std::remove_pointer_t<decltype(f)>;
            if (f->IsNull()) {
                return {};
            }
            if constexpr (std::is_same_v<Field, DaoDate>) {
                return DaoValue::Date(f->Value());
            } else if constexpr (std::is_same_v<Field, DaoText>) {
                return DaoValue(f->Value());
            } else if constexpr (std::is_same_v<Field, DaoBool>) {
                return DaoValue(f->Value());
            } else {
                // Both integer kinds are widened to long long; a null member of any kind gives a
                // default DaoValue.
                return DaoValue(static_cast<long long>(f->Value()));
            }
        },
        field);
}

bool FieldIsOfKind(const CDaoFieldExchange::FieldRef& field, DaoType column) {
    return std::visit(
        [&](auto* f) {
            using Field = std::remove_pointer_t<decltype(f)>;
            if constexpr (std::is_same_v<Field, DaoText>) {
                return column == DaoType::Text;
            } else if constexpr (std::is_same_v<Field, DaoDate>) {
                return column == DaoType::Date;
            } else if constexpr (std::is_same_v<Field, DaoBool>) {
                return column == DaoType::Boolean;
            } else {
                // Both integer members match either an Integer or a Long column; each other kind
                // of member matches exactly one column type.
                return column == DaoType::Integer || column == DaoType::Long;
            }
        },
        field);
}

// These four helpers forward to the member's own tracking through the variant.
bool FieldIsAssigned(const CDaoFieldExchange::FieldRef& field) {
    return std::visit([](auto* f) { return f->IsAssigned(); }, field);
}

bool FieldIsChangedSinceEdit(const CDaoFieldExchange::FieldRef& field) {
    return std::visit([](auto* f) { return f->IsChangedSinceEdit(); }, field);
}

void FieldBeginEdit(const CDaoFieldExchange::FieldRef& field) {
    std::visit([](auto* f) { f->BeginEdit(); }, field);
}

void FieldLoadNull(const CDaoFieldExchange::FieldRef& field) {
    std::visit([](auto* f) { f->LoadNull(); }, field);
}

}  // namespace corvane
