/*
 * Declares the recordsets bound to the program's tables. Each is a CDaoRecordset subclass whose
 * public Dao-typed members receive their columns in DoFieldExchange, and whose GetDefaultSQL names
 * the table opened when no SQL is given. CRequests2RS and CTrunks2RS open the same tables as
 * CRequestsRS and CTrunksRS but bind fewer columns, so an edit through them writes only those
 * columns. CStatesRS serves several lookup tables through the one class.
 */
#pragma once

#include <string>

#include "store/DaoRecordset.h"

namespace corvane {

// One recordset class per table the program reads or writes row by row. Members follow
// the order in which the columns are bound; the bound type is the member's.

class CAlarmsRS : public CDaoRecordset {
public:
    // Takes the database that the recordset opens against.
    explicit CAlarmsRS(CDaoDatabase& db);
    DaoInt32 m_AlarmID;
    DaoText m_State;
    DaoBool m_Acknowledged;
    DaoText m_DeviceType;
    DaoInt32 m_DeviceInstance;
    DaoText m_AlarmType;
    DaoText m_Description;
    DaoDate m_AlarmTime;
    DaoDate m_ResolvedTime;
    DaoDate m_AcknowledgedTime;
    DaoText m_Notification;
    DaoDate m_NotificationTime;
    DaoText m_Context;

protected:
    // The brackets quote the table name for the engine. This text is used only when the recordset
    // is opened without its own SQL.
    std::string GetDefaultSQL() const override { return "[Alarms]"; }
    void DoFieldExchange(CDaoFieldExchange& fx) override;
};

class CAlphasRS : public CDaoRecordset {
public:
    // CModelWriteBack's alpha pass writes these rows, with its AlphaOf giving the alpha text for
    // an intercom, function type and number.
    explicit CAlphasRS(CDaoDatabase& db);
    DaoInt16 m_IntercomIndex;
    // Holds the text code that CModelWriteBack::FunctionCode gives for a function type, which is
    // empty for none.
    DaoText m_Function;
    DaoInt16 m_Number;
    DaoText m_Alpha;
    DaoInt32 m_AsgnKey;

protected:
    std::string GetDefaultSQL() const override { return "[Alphas]"; }
    void DoFieldExchange(CDaoFieldExchange& fx) override;
};

// Binds thirteen 16-bit columns of dbStatus: one global column, plus an add, a delete and an edit
// column for each of trunks, alphas, requests and intercoms.
class CDBStatusRS : public CDaoRecordset {
public:
    explicit CDBStatusRS(CDaoDatabase& db);
    DaoInt16 m_GlobalChange;
    DaoInt16 m_TrunkAdds;
    DaoInt16 m_TrunkDels;
    DaoInt16 m_TrunkEdits;
    DaoInt16 m_AlphaAdds;
    DaoInt16 m_AlphaDels;
    DaoInt16 m_AlphaEdits;
    DaoInt16 m_RequestAdds;
    DaoInt16 m_RequestDels;
    DaoInt16 m_RequestEdits;
    DaoInt16 m_IntercomAdds;
    DaoInt16 m_IntercomDels;
    DaoInt16 m_IntercomEdits;

protected:
    std::string GetDefaultSQL() const override { return "[dbStatus]"; }
    void DoFieldExchange(CDaoFieldExchange& fx) override;
};

class CIntercomsRS : public CDaoRecordset {
public:
    explicit CIntercomsRS(CDaoDatabase& db);
    DaoInt16 m_IntercomIndex;
    DaoText m_IntercomName;
    DaoInt16 m_SerialPort;
    DaoInt32 m_BaudRate;
    // Stored as text. CModelWriteBack compares two such status texts to decide on a lost or
    // regained contact alarm, and it remembers the last one noticed for an intercom whose row
    // could not be written.
    DaoText m_ComState;
    DaoInt32 m_ErrorCounter;
    DaoBool m_Alarms;
    DaoBool m_Notify;
    DaoText m_ConnType;
    DaoText m_IPAddr1;
    DaoText m_IPAddr2;
    DaoInt32 m_CascadeCost;

protected:
    std::string GetDefaultSQL() const override { return "[Intercoms]"; }
    void DoFieldExchange(CDaoFieldExchange& fx) override;
};

// The full request row. CModelWriteBack adds new queued-request and usage rows through this class,
// and updates existing ones through CRequests2RS.
class CRequestsRS : public CDaoRecordset {
public:
    explicit CRequestsRS(CDaoDatabase& db);
    DaoText m_State;
    DaoDate m_RequestTime;
    DaoDate m_ActiveTime;
    DaoInt16 m_End1IntercomIndex;
    DaoText m_End1Function;
    DaoInt32 m_End1Number;
    DaoBool m_End1Talk;
    DaoBool m_End1Listen;
    DaoBool m_End1Inactive;
    DaoInt16 m_End2IntercomIndex;
    DaoText m_End2Function;
    DaoInt32 m_End2Number;
    DaoBool m_End2Talk;
    DaoBool m_End2Listen;
    DaoBool m_End2Inactive;
    DaoInt16 m_Trunk1Index;
    DaoInt16 m_Trunk2Index;
    // Bound after the trunk columns because members follow the binding order, not the table's
    // layout.
    DaoInt32 m_RequestID;
    DaoDate m_FinishedTime;

protected:
    std::string GetDefaultSQL() const override { return "[Requests]"; }
    void DoFieldExchange(CDaoFieldExchange& fx) override;
};

// The request columns that change while a request lives.
class CRequests2RS : public CDaoRecordset {
public:
    // Leaves out RequestTime, ActiveTime, both end Function columns and both trunk indexes, so an
    // update through it never rewrites those columns.
    explicit CRequests2RS(CDaoDatabase& db);
    DaoText m_State;
    DaoInt16 m_End1IntercomIndex;
    DaoInt32 m_End1Number;
    DaoBool m_End1Talk;
    DaoBool m_End1Listen;
    DaoBool m_End1Inactive;
    DaoInt16 m_End2IntercomIndex;
    DaoInt32 m_End2Number;
    DaoBool m_End2Talk;
    DaoBool m_End2Listen;
    DaoBool m_End2Inactive;
    DaoInt32 m_RequestID;
    DaoDate m_FinishedTime;

protected:
    std::string GetDefaultSQL() const override { return "[Requests]"; }
    void DoFieldExchange(CDaoFieldExchange& fx) override;
};

// Any of the four state lookup tables, named when opened ("[TrunkStates]" ...).
class CStatesRS : public CDaoRecordset {
public:
    explicit CStatesRS(CDaoDatabase& db);
    DaoInt16 m_StateIndex;
    DaoText m_State;

protected:
    // Only a fallback, since each lookup table is named when the recordset is opened.
    std::string GetDefaultSQL() const override { return "[States]"; }
    void DoFieldExchange(CDaoFieldExchange& fx) override;
};

class CSummaryRS : public CDaoRecordset {
public:
    // CModelWriteBack writes one row per from and to intercom pair. CSummaryStatusRS sums the five
    // count columns, by default over the rows whose FromIntercomIndex is 0.
    explicit CSummaryRS(CDaoDatabase& db);
    DaoInt16 m_FromIntercomIndex;
    DaoInt16 m_ToIntercomIndex;
    DaoInt16 m_NumTrunks;
    DaoInt16 m_NumAllocated;
    DaoInt16 m_NumInUse;
    DaoInt16 m_NumMaint;
    DaoInt16 m_NumOOS;

protected:
    std::string GetDefaultSQL() const override { return "[TrunkSummary]"; }
    void DoFieldExchange(CDaoFieldExchange& fx) override;
};

class CTestResultsRS : public CDaoRecordset {
public:
    explicit CTestResultsRS(CDaoDatabase& db);
    DaoInt16 m_ResultIndex;
    // Starts as a single space, so a row added without setting a result stores that text rather
    // than null.
    DaoText m_TestResult{" "};  // the name of "no result"

protected:
    std::string GetDefaultSQL() const override { return "[TestResults]"; }
    void DoFieldExchange(CDaoFieldExchange& fx) override;
};

class CTrunksRS : public CDaoRecordset {
public:
    explicit CTrunksRS(CDaoDatabase& db);
    DaoInt16 m_TrunkIndex;
    DaoText m_State;
    DaoBool m_OOS;
    DaoDate m_TestTime;
    // Starts as a single space, so a new trunk row written without a test result stores that text
    // instead of null.
    DaoText m_TestResult{" "};  // the name of "no result"
    DaoText m_TestData;
    DaoInt16 m_CascadedTrunkIndex;
    DaoBool m_UseFixed;
    DaoBool m_CanCascade;
    DaoInt16 m_End1IntercomIndex;
    // The trunk's end numbers bind as 16-bit, while the Requests table's end numbers bind as
    // 32-bit.
    DaoInt16 m_End1Number;
    DaoInt16 m_End2IntercomIndex;
    DaoInt16 m_End2Number;
    DaoInt16 m_Fixed1IntercomIndex;
    DaoText m_Fixed1Function;
    DaoInt16 m_Fixed1Number;
    DaoInt16 m_Fixed2IntercomIndex;
    DaoText m_Fixed2Function;
    DaoInt16 m_Fixed2Number;
    DaoBool m_Alarms;
    DaoBool m_AutoTest;
    DaoBool m_Notify;

protected:
    std::string GetDefaultSQL() const override { return "[Trunks]"; }
    void DoFieldExchange(CDaoFieldExchange& fx) override;
};

// The trunk state alone, so that a state change rewrites no other column.
class CTrunks2RS : public CDaoRecordset {
public:
    explicit CTrunks2RS(CDaoDatabase& db);
    // The only bound column, so writing it through this class cannot overwrite the fuller row that
    // CTrunksRS edits.
    DaoText m_State;

protected:
    std::string GetDefaultSQL() const override { return "[Trunks]"; }
    void DoFieldExchange(CDaoFieldExchange& fx) override;
};

}  // namespace corvane
