/*
 * Builds SQL WHERE texts from a filter's selectors and the document's name tables, then stores
 * them in a recordset's m_strFilter. Selectors outside the model's limits add no clause. Each
 * clause is parenthesised and joined by " AND ", and the empty string means no filter. A mask with
 * every bit set adds nothing. An empty mask adds a clause meant to match no row for trunks, but
 * adds nothing for requests and alarms.
 */
#include "presentation/FilterWhereClauses.h"

#include <initializer_list>
#include <vector>

#include "model/ModelNumbers.h"

namespace corvane {
namespace {

// Selectors count only inside these limits; any other value (INT_MAX included) is "any".
bool CountsAsIntercom(int v) {
    return v < kIntercomCount;
}
bool CountsAsTrunk(int v) {
    return v < kTrunkCount;
}
// The function types that ports and alphas carry: 0-6 and 8.
bool IsPortFunctionType(int type) {
    return IsFunctionType(type) && type != kIntercomFunctionType;
}

// A name of the document's tables as an SQL text literal. The names are the program's own,
// but a quote in one must still not end the literal.
std::string Literal(const std::string& name) {
    // Doubles each quote, so O'Neil becomes 'O''Neil'.
    std::string out = "'";
    for (const char c : name) {
        out += c;
        if (c == '\'') {
            out += '\'';
        }
    }
    out += '\'';
    return out;
}

std::string Number(int n) {
    return std::to_string(n);
}

// Clauses joined by " AND ".
class Clauses {
public:
    void Add(const std::string& clause) {
        // The separator goes only between clauses, so Text stays empty until the first Add.
        if (!text_.empty()) {
            text_ += " AND ";
        }
        text_ += clause;
    }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// A mask clause: each item a comparison and one blank, joined by "OR ", in parentheses.
class MaskClause {
public:
    void Item(const std::string& comparison) {
        // Each item keeps a trailing blank, so two items give "(A OR B )"; this text is only ever
        // placed inside a larger clause.
        if (!items_.empty()) {
            items_ += "OR ";
        }
        items_ += comparison + " ";
    }
    std::string Text() const { return "(" + items_ + ")"; }

private:
    std::string items_;
};

std::string Comparison(const char* column, const std::string& name) {
    return std::string(column) + " = " + Literal(name);
}

// Matches a row whose first or second end equals the value, for example "(End1 = 5 OR End2 = 5)".
std::string EitherEnd(const char* end1, const char* end2, int value) {
    return "(" + std::string(end1) + " = " + Number(value) + " OR " + end2 + " = " + Number(value) +
           ")";
}

}  // namespace

// With both selectors at any, the result is the empty string and the alpha list is unfiltered.
std::string AlphaFilterText(const CAlphaFilterData& filter) {
    Clauses where;
    if (CountsAsIntercom(filter.Intercom())) {
        where.Add("(IntercomIndex = " + Number(filter.Intercom()) + ")");
    }
    if (IsFunctionType(filter.FunctionType())) {
        where.Add("(Function = " + Literal(FunctionTypeCode(filter.FunctionType())) + ")");
    }
    return where.Text();
}

std::string SummaryFilterText(const CVorlinFilterData& filter) {
    const int intercom = filter.Selector(1);
    // Always yields a clause. An intercom outside the limit, kAny included, is sent as index 0,
    // giving "(FromIntercomIndex = 0)".
    return "(FromIntercomIndex = " + Number(CountsAsIntercom(intercom) ? intercom : 0) + ")";
}

std::string TrunkFilterText(const CTrunkFilterData& filter, const CNameTables& names) {
    Clauses where;
    // Each counted intercom adds its own either-end clause, and the clauses are joined by AND, so
    // a trunk must touch both chosen intercoms.
    for (const int intercom : {filter.Intercom(), filter.OtherIntercom()}) {
        if (CountsAsIntercom(intercom)) {
            where.Add(EitherEnd("Trunks.End1IntercomIndex", "Trunks.End2IntercomIndex", intercom));
        }
    }

    const int states = filter.StateMask() & 0xF;
    if (states == 0) {
        where.Add("(Trunks.State = 'IMPOSSIBLE_STATE')");
    } else if (states != 0xF) {
        MaskClause mask;
        // Bit i selects names.trunkStates[i], so mask 0x5 gives comparisons for names 0 and 2
        // only.
        for (int i = 0; i < 4; ++i) {
            if (states & (1 << i)) {
                mask.Item(Comparison("Trunks.State", names.trunkStates[i]));
            }
        }
        where.Add(mask.Text());
    }

    const int results = filter.ResultMask() & 0x1F;
    if (results == 0) {
        where.Add("(Trunks.TestResult = 'IMPOSSIBLE_RESULT')");
    } else if (results != 0x1F) {
        // Bit by bit: the result names each bit shows ("Pass" also shows the untested " ",
        // "Pending" also "Testing").
        static const std::vector<TestResult> kResultsOfBit[5] = {
            {TestResult::Pass, TestResult::None},
            {TestResult::Fail},
            {TestResult::Error},
            {TestResult::Pending, TestResult::Testing},
            {TestResult::Skipped}};
        MaskClause mask;
        for (int bit = 0; bit < 5; ++bit) {
            // One bit can add two comparisons: mask 0x9 gives four, for Pass, None, Pending and
            // Testing.
            if (results & (1 << bit)) {
                for (const TestResult result : kResultsOfBit[bit]) {
                    mask.Item(Comparison("Trunks.TestResult", names.Of(result)));
                }
            }
        }
        where.Add(mask.Text());
    }

    const int service = filter.ServiceMask() & 0x3;
    if (service == 0) {
        where.Add("(Trunks.OOS = 0 AND Trunks.OOS = -1)");
    } else if (service != 0x3) {
        MaskClause mask;
        if (service & servicemask::kOutOfService) {
            mask.Item("Trunks.OOS = -1");
        }
        if (service & servicemask::kInService) {
            mask.Item("Trunks.OOS = 0");
        }
        where.Add(mask.Text());
    }
    return where.Text();
}

std::string RequestFilterText(const CRequestFilterData& filter, const CNameTables& names) {
    Clauses where;
    const int intercom = filter.Intercom1();
    const int type = filter.FunctionType();
    // The assignment packs a function type in the high 16 bits and a port in the low 16: 3 << 16 |
    // 12 is 0x3000C. kAny splits into 0x7FFF and 0xFFFF.
    const int portType = filter.Assignment() >> 16;
    const int portNumber = filter.Assignment() & 0xFFFF;
    // The narrowest usable form wins: a named port first, then the function type, then the
    // intercom alone. Each form matches at either end of the request.
    if (CountsAsIntercom(intercom)) {
        const std::string icom = Number(intercom);
        // A port whose function type is not one of the port types cannot be named; the
        // clause then falls back to the wider forms.
        if (portNumber <= kMaxPortNumber && IsPortFunctionType(portType)) {
            const std::string code = Literal(FunctionTypeCode(portType));
            const std::string number = Number(portNumber);
            where.Add("((Requests.End1IntercomIndex = " + icom + " AND Requests.End1Function = " +
                      code + " AND Requests.End1Number = " + number +
                      " )OR (Requests.End2IntercomIndex = " + icom +
                      " AND Requests.End2Function = " + code +
                      " AND Requests.End2Number = " + number + "))");
        } else if (IsPortFunctionType(type)) {
            const std::string code = Literal(FunctionTypeCode(type));
            where.Add("((Requests.End1IntercomIndex = " + icom + " AND Requests.End1Function = " +
                      code + ")OR (Requests.End2IntercomIndex = " + icom +
                      " AND Requests.End2Function = " + code + "))");
        } else {
            where.Add(
                EitherEnd("Requests.End1IntercomIndex", "Requests.End2IntercomIndex", intercom));
        }
    } else if (IsPortFunctionType(type)) {
        const std::string code = Literal(FunctionTypeCode(type));
        where.Add("(Requests.End1Function = " + code + " OR Requests.End2Function = " + code + ")");
    }
    // A separate clause ANDed with the first, so a request must also touch this second intercom.
    if (CountsAsIntercom(filter.Intercom2())) {
        where.Add(EitherEnd("Requests.End1IntercomIndex", "Requests.End2IntercomIndex",
                            filter.Intercom2()));
    }
    if (CountsAsTrunk(filter.Trunk())) {
        where.Add(EitherEnd("Requests.Trunk1Index", "Requests.Trunk2Index", filter.Trunk()));
    }
    const int states = filter.StateMask() & 0xF;
    // An empty mask adds no clause here, unlike trunks, so it shows every state, the same as 0xF.
    if (states != 0 && states != 0xF) {
        // Bits 0x1 queued, 0x2 active, 0x4 allocated, 0x8 finished.
        static constexpr RequestState kStateOfBit[4] = {RequestState::Queued, RequestState::Active,
                                                        RequestState::Allocated,
                                                        RequestState::Finished};
        MaskClause mask;
        for (int bit = 0; bit < 4; ++bit) {
            if (states & (1 << bit)) {
                mask.Item(Comparison("Requests.State", names.Of(kStateOfBit[bit])));
            }
        }
        where.Add(mask.Text());
    }
    return where.Text();
}

std::string AlarmFilterText(const CAlarmFilterData& filter, const CNameTables& names) {
    // Both helpers look up device type names by index in names.deviceTypes, so the devicetype
    // constants must be valid indexes there.
    const auto excluded = [&](int deviceType) {
        return "(Alarms.DeviceType <> " + Literal(names.deviceTypes[deviceType]) + ")";
    };
    const auto selected = [&](int deviceType, int instance) {
        return "(Alarms.DeviceType = " + Literal(names.deviceTypes[deviceType]) +
               " AND Alarms.DeviceInstance = " + Number(instance) + ")";
    };
    const int categories = filter.CategoryMask() & 0x3F;
    const auto shows = [&](int bit) { return (categories & bit) != 0; };

    // Intercom and trunk alarms: hidden as a group, or one device shown beside the rest.
    const std::string x = excluded(devicetype::kIntercom);
    const std::string y = excluded(devicetype::kTrunk);
    Clauses p;
    std::string a, b;
    // A hidden category adds its exclusion to p. A shown category with a counted device instead
    // records a "selected" clause.
    if (!shows(alarmcategorymask::kIntercomCommunication)) {
        p.Add(x);
    } else if (CountsAsIntercom(filter.Intercom())) {
        a = selected(devicetype::kIntercom, filter.Intercom());
    }
    if (!shows(alarmcategorymask::kTrunkTestFailure)) {
        p.Add(y);
    } else if (CountsAsTrunk(filter.Trunk())) {
        b = selected(devicetype::kTrunk, filter.Trunk());
    }
    std::string devices = p.Text();
    // Builds "(chosen OR (other kinds AND (hidden exclusions)))", so the chosen device is shown
    // beside every row that is not its kind and passes the exclusions.
    const auto oneDevice = [&](const std::string& shown, const std::string& others) {
        return "(" + shown + " OR (" + others + (devices.empty() ? "" : " AND (" + devices + ")") +
               "))";
    };
    // a and b are only set when their categories are shown, so p is empty here and the two chosen
    // devices alone pass.
    if (!a.empty() && !b.empty()) {
        devices = "(" + a + " OR " + b + ")";
    } else if (!a.empty()) {
        devices = oneDevice(a, x);
    } else if (!b.empty()) {
        devices = oneDevice(b, y);
    }

    Clauses where;
    if (!devices.empty()) {
        where.Add(devices);
    }
    if (!shows(alarmcategorymask::kController)) {
        where.Add(excluded(devicetype::kQuillex));
    }
    if (!shows(alarmcategorymask::kAudioAnalyzer)) {
        where.Add(excluded(devicetype::kTonexa));
        where.Add(excluded(devicetype::kRT2M));
    }
    if (!shows(alarmcategorymask::kRequestBusy)) {
        where.Add(excluded(devicetype::kRequest));
    }
    if (!shows(alarmcategorymask::kAcknowledged)) {
        where.Add("(Alarms.Acknowledged = 0)");
    }
    const int states = filter.StateMask() & 0xF;
    if (states != 0 && states != 0xF) {
        // Resolved first, then active, stale and unresolved.
        static constexpr int kBitOrder[4] = {alarmstatemask::kResolved, alarmstatemask::kActive,
                                             alarmstatemask::kStale, alarmstatemask::kUnresolved};
        static constexpr AlarmState kStateOfBit[4] = {AlarmState::Resolved, AlarmState::Active,
                                                      AlarmState::Stale, AlarmState::Unresolved};
        MaskClause mask;
        for (int i = 0; i < 4; ++i) {
            // kBitOrder and kStateOfBit pair by index, so mask 0x3 gives the Resolved comparison
            // before the Active one.
            if (states & kBitOrder[i]) {
                mask.Item(Comparison("Alarms.State", names.Of(kStateOfBit[i])));
            }
        }
        where.Add(mask.Text());
    }
    return where.Text();
}

void BuildAlarmFilter(CListRecordset* rs, const CAlarmFilterData* filter,
                      const CNameTables& names) {
    // A null recordset is left alone. A null filter clears the text to no filter, and otherwise
    // the filter's text replaces it.
    if (rs == nullptr) {
        return;
    }
    rs->m_strFilter.clear();
    if (filter != nullptr) {
        rs->m_strFilter = AlarmFilterText(*filter, names);
    }
}

void BuildAlphaFilter(CListRecordset* rs, const CAlphaFilterData* filter) {
    if (rs == nullptr) {
        return;
    }
    rs->m_strFilter.clear();
    if (filter != nullptr) {
        rs->m_strFilter = AlphaFilterText(*filter);
    }
}

void BuildRequestFilter(CListRecordset* rs, const CRequestFilterData* filter,
                        const CNameTables& names) {
    if (rs == nullptr) {
        return;
    }
    rs->m_strFilter.clear();
    if (filter != nullptr) {
        rs->m_strFilter = RequestFilterText(*filter, names);
    }
}

void BuildTrunkFilter(CListRecordset* rs, const CTrunkFilterData* filter,
                      const CNameTables& names) {
    if (rs == nullptr) {
        return;
    }
    rs->m_strFilter.clear();
    if (filter != nullptr) {
        rs->m_strFilter = TrunkFilterText(*filter, names);
    }
}

void BuildSummaryFilter(CListRecordset* rs, const CVorlinFilterData* filter) {
    if (rs == nullptr) {
        return;
    }
    rs->m_strFilter.clear();
    if (filter != nullptr) {
        rs->m_strFilter = SummaryFilterText(*filter);
    }
}

// The intercom and duplicate-trunk lists take no selectors; their filter text is only cleared.
void BuildIcomFilter(CListRecordset* rs, const CVorlinFilterData*) {
    if (rs != nullptr) {
        rs->m_strFilter.clear();
    }
}

void BuildDupTrunkFilter(CListRecordset* rs, const CVorlinFilterData*) {
    if (rs != nullptr) {
        rs->m_strFilter.clear();
    }
}

}  // namespace corvane
