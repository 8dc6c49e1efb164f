/*
 * Tests the periodic steps that move finished alarms and requests from the live tables into their
 * archive tables, and that later purge old archive rows. The fixture opens the store, an archiver
 * and a raw connection for checking, and places rows at exact ages before the test clock. Each
 * tick helper runs one archive kind and returns the hint it was given, with any bits the step
 * added. The first tick of a new archiver runs every step; later ticks run a step only when its
 * period has passed.
 */
#include <chrono>
#include <climits>
#include <functional>

#include "StoreFixture.h"
#include "fakes/LogCapture.h"
#include "log/LogLevels.h"
#include "platform/Format.h"
#include "store/DaoValue.h"
#include "store/DatabaseArchiver.h"

namespace corvane::testing {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

class ArchiveMoveTest : public StoreTest {
protected:
    void SetUp() override {
        store = OpenStore();
        raw = std::make_unique<RawDb>(DbPath());
        archiver = std::make_unique<CDatabaseArchiver>(*store, settings, clock);
    }
    // A fresh archiver: its first tick runs every step.
    void Restart() { archiver = std::make_unique<CDatabaseArchiver>(*store, settings, clock); }
    RawDb& Raw() { return *raw; }
    // Formats the clock time minus age in the store's date format, so rows sit at exact ages.
    std::string Ago(std::chrono::seconds age) const { return FormatDaoDate(clock.Now() - age); }
    ViewUpdateHint TickAlarms(ViewUpdateHint hint = 0) {
        archiver->ArchiveAlarms(hint);
        return hint;
    }
    ViewUpdateHint TickRequests(ViewUpdateHint hint = 0) {
        archiver->ArchiveRequests(hint);
        return hint;
    }
    std::string Ids(const char* table, const char* id) {
        return Raw().One(std::string("SELECT ifnull(group_concat(") + id + "), '') FROM (SELECT " +
                         id + " FROM " + table + " ORDER BY " + id + ")");
    }
    // Every column of every row, to see rows arrive whole.
    std::vector<std::vector<std::string>> Rows(const char* table, const char* id) {
        return Raw().Query(std::string("SELECT * FROM ") + table + " ORDER BY " + id);
    }
    // The alarm, resolved and, when acknowledged, acknowledged times are all age before now;
    // Acknowledged holds -1 for true.
    void AddAlarm(int id, const char* state, bool acknowledged, std::chrono::seconds age) {
        Raw().Exec(StrFormat(
            "INSERT INTO Alarms (AlarmID, State, Acknowledged, Notification, DeviceType, "
            "DeviceInstance, AlarmType, Description, AlarmTime, ResolvedTime, AcknowledgedTime, "
            "Context) VALUES (%d, '%s', %d, 'None', 'Intercom', 7, 'Communication', 'Lost %d', "
            "'%s', '%s', %s, 'context %d')",
            id, state, acknowledged ? -1 : 0, id, Ago(age).c_str(), Ago(age).c_str(),
            acknowledged ? ("'" + Ago(age) + "'").c_str() : "NULL", id));
    }
    // The request time is always two hours back, and no finished age writes NULL.
    void AddRequest(int id, const char* state, std::optional<std::chrono::seconds> finishedAge) {
        Raw().Exec(StrFormat(
            "INSERT INTO Requests (RequestID, State, RequestTime, FinishedTime, End1IntercomIndex, "
            "End1Function, End1Number) VALUES (%d, '%s', '%s', %s, 3, 'K', %d)",
            id, state, Ago(hours(2)).c_str(),
            finishedAge ? ("'" + Ago(*finishedAge) + "'").c_str() : "NULL", id));
    }

    LogCapture log{"Dbase", loglevel::kTrace};
    std::unique_ptr<CVorlinDatabase> store;
    std::unique_ptr<CDatabaseArchiver> archiver;
    std::unique_ptr<RawDb> raw;
};

TEST_F(ArchiveMoveTest, AlarmsMoveWhenAcknowledgedOldAndNoLongerActive) {
    struct Case {
        const char* name;
        bool allowActive;
        bool staleAtStartup;
        const char* moved;  // of the rows below
    };
    // Row 1 is old enough, 2 was never acknowledged, 3 is Active, and 4, at 9 minutes, is under
    // the move age. Row 5 is Stale and new, and 6 is Unresolved but acknowledged and old. Allowing
    // active alarms adds 3, and archiving at start-up adds the stale 5 on the first tick whatever
    // its age.
    const Case cases[] = {
        {"defaults", false, false, "1,6"},
        {"active alarms allowed", true, false, "1,3,6"},
        {"stale alarms at start-up", false, true, "1,5,6"},
        {"both", true, true, "1,3,5,6"},
    };
    for (const auto& c : cases) {
        Raw().Exec("DELETE FROM Alarms; DELETE FROM AlarmsArchive");
        AddAlarm(1, "Resolved", true, minutes(11));
        AddAlarm(2, "Resolved", false, hours(5));  // never acknowledged
        AddAlarm(3, "Active", true, hours(5));
        AddAlarm(4, "Resolved", true, minutes(9));  // too recent
        AddAlarm(5, "Stale", false, minutes(1));
        AddAlarm(6, "Unresolved", true, hours(1));
        const auto before = Rows("Alarms", "AlarmID");
        settings.Modify([&](AppSettings& s) {
            s.AllowActiveAlarmsToBeArchived = c.allowActive;
            s.AlarmArchive.ArchiveAtStartup = c.staleAtStartup;
        });
        Restart();
        // Every case moves some rows, so the hint is kAlarmsNew each time.
        EXPECT_EQ(TickAlarms(), hint::kAlarmsNew) << c.name;
        EXPECT_EQ(Ids("AlarmsArchive", "AlarmID"), c.moved) << c.name;
        // Every row is in exactly one table, whole.
        auto after = Rows("Alarms", "AlarmID");
        const auto archived = Rows("AlarmsArchive", "AlarmID");
        after.insert(after.end(), archived.begin(), archived.end());
        // Sorting the merged rows by numeric id makes them comparable with the rows from before
        // the move.
        std::sort(after.begin(), after.end(),
                  [](const auto& a, const auto& b) { return std::stoi(a[0]) < std::stoi(b[0]); });
        EXPECT_EQ(after, before) << c.name;
    }
}

TEST_F(ArchiveMoveTest, MoveStepRunsOncePerTaskPeriodAndSetsTheHintOnlyWhenRowsMove) {
    // The hint passed in is kept, and bits are only added to it.
    EXPECT_EQ(TickAlarms(hint::kTrunksEdited), hint::kTrunksEdited);  // nothing to move
    AddAlarm(1, "Resolved", true, hours(1));
    // 59 seconds after the first tick, the default one-minute period has not passed.
    clock.Advance(seconds(59));
    EXPECT_EQ(TickAlarms(), 0u);
    EXPECT_EQ(Ids("Alarms", "AlarmID"), "1");
    clock.Advance(seconds(1));
    EXPECT_EQ(TickAlarms(hint::kTrunksEdited), hint::kTrunksEdited | hint::kAlarmsNew);
    EXPECT_EQ(Ids("AlarmsArchive", "AlarmID"), "1");

    // With a three-minute period, the next move comes three minutes after the last one, not after
    // two.
    settings.Modify([](AppSettings& s) { s.AlarmArchive.TaskPeriod = 3; });
    AddAlarm(2, "Resolved", true, hours(1));
    clock.Advance(minutes(2));
    EXPECT_EQ(TickAlarms(), 0u);
    clock.Advance(minutes(1));
    EXPECT_EQ(TickAlarms(), hint::kAlarmsNew);
    EXPECT_EQ(Ids("AlarmsArchive", "AlarmID"), "1,2");
}

// After a move, the Alarms recordset is opened again on the rows left, so it stands on alarm 2 and
// ends after it.
TEST_F(ArchiveMoveTest, TheAlarmRecordsetStartsAgainOnTheRowsLeft) {
    AddAlarm(1, "Resolved", true, hours(1));
    AddAlarm(2, "Active", false, hours(1));
    store->Alarms().MoveFirst();
    ASSERT_EQ(store->Alarms().m_AlarmID.Value(), 1);
    TickAlarms();
    ASSERT_TRUE(store->Alarms().IsOpen());
    ASSERT_FALSE(store->Alarms().IsEOF());
    EXPECT_EQ(store->Alarms().m_AlarmID.Value(), 2);
    store->Alarms().MoveNext();
    EXPECT_TRUE(store->Alarms().IsEOF());
}

// Only Finished requests whose finish is more than 10 minutes old move. The active request has no
// finish time, and the queued one stays despite its hour-old finish.
TEST_F(ArchiveMoveTest, FinishedRequestsMoveAfterTheMoveAge) {
    AddRequest(1, "Finished", minutes(11));
    AddRequest(2, "Finished", minutes(9));
    AddRequest(3, "Active", std::nullopt);
    AddRequest(4, "Queued", hours(1));
    EXPECT_EQ(TickRequests(hint::kAlarmsEdited), hint::kAlarmsEdited | hint::kRequestsNew);
    EXPECT_EQ(Ids("RequestsArchive", "RequestID"), "1");
    EXPECT_EQ(Ids("Requests", "RequestID"), "2,3,4");
    clock.Advance(minutes(1));
    EXPECT_EQ(TickRequests(), 0u);  // 2 is 10 minutes old, not older
    clock.Advance(minutes(1));
    EXPECT_EQ(TickRequests(), hint::kRequestsNew);
    EXPECT_EQ(Ids("RequestsArchive", "RequestID"), "1,2");
}

// With archiving at start-up on, both incomplete requests move at the first step. Otherwise they
// wait: at the second step, request 1, then 31 minutes finished, moves, while request 2, about a
// minute finished, does not.
TEST_F(ArchiveMoveTest, IncompleteRequestsMoveAtOnceOrFromTheSecondMoveStep) {
    struct Case {
        bool atStartup;
        const char* firstStep;
        const char* secondStep;
    };
    for (const Case& c : {Case{true, "1,2", "1,2"}, Case{false, "", "1"}}) {
        Raw().Exec("DELETE FROM Requests; DELETE FROM RequestsArchive");
        AddRequest(1, "Incomplete", minutes(30));
        AddRequest(2, "Incomplete", seconds(1));
        settings.Modify([&](AppSettings& s) { s.RequestArchive.ArchiveAtStartup = c.atStartup; });
        Restart();
        TickRequests();
        EXPECT_EQ(Ids("RequestsArchive", "RequestID"), c.firstStep) << c.atStartup;
        clock.Advance(minutes(1));
        TickRequests();
        EXPECT_EQ(Ids("RequestsArchive", "RequestID"), c.secondStep) << c.atStartup;
    }
}

TEST_F(ArchiveMoveTest, RequestsTheStartUpMarkedIncompleteMoveAtTheFirstStep) {
    AddRequest(1, "Active", std::nullopt);
    AddRequest(2, "Finished", minutes(1));
    archiver.reset();
    store->CloseDatabase();
    store = OpenStore();  // marks request 1 incomplete, finished now
    archiver = std::make_unique<CDatabaseArchiver>(*store, settings, clock);
    // The request marked incomplete at start-up moves at the first step although it finished just
    // now; request 2, a minute finished, stays.
    EXPECT_EQ(TickRequests(), hint::kRequestsNew);
    EXPECT_EQ(Ids("RequestsArchive", "RequestID"), "1");
    EXPECT_EQ(Raw().One("SELECT State FROM RequestsArchive"), "Incomplete");
}

// A large move age keeps rows that long, one beyond the clock keeps them for ever, and one
// below a minute is the default.
TEST_F(ArchiveMoveTest, MoveAgesKeepRowsAsLongAsTheySayHoweverLarge) {
    const hours kYear(24 * 365);
    struct Case {
        int minutes;
        const char* left;  // of rows 5 and 11 minutes, 2 days and 20 years old
    };
    // In minutes, 9999999 is about 19 years, so only the 20-year-old rows move, and 20000000,
    // about 38 years, keeps all. 0, -5 and INT_MIN take the default of 10 minutes.
    const Case cases[] = {
        {INT_MAX, "1,2,3,4"}, {9999999, "1,2,3"}, {20000000, "1,2,3,4"}, {0, "1"}, {-5, "1"},
        {INT_MIN, "1"}};
    for (const Case& c : cases) {
        Raw().Exec("DELETE FROM Alarms; DELETE FROM AlarmsArchive");
        Raw().Exec("DELETE FROM Requests; DELETE FROM RequestsArchive");
        const std::chrono::seconds ages[] = {minutes(5), minutes(11), hours(48), kYear * 20};
        for (int id = 1; id <= 4; ++id) {
            AddAlarm(id, "Resolved", true, ages[id - 1]);
            // Each alarm and request share an id and an age, so both tables should keep the same
            // ids.
            AddRequest(id, "Finished", ages[id - 1]);
        }
        settings.Modify(
            [&](AppSettings& s) { s.AlarmArchive.MoveAge = s.RequestArchive.MoveAge = c.minutes; });
        Restart();
        TickAlarms();
        TickRequests();
        EXPECT_EQ(Ids("Alarms", "AlarmID"), c.left) << c.minutes;
        EXPECT_EQ(Ids("Requests", "RequestID"), c.left) << c.minutes;
    }
}

TEST_F(ArchiveMoveTest, AFailedMoveLosesNothingAndIsLogged) {
    AddAlarm(1, "Resolved", true, hours(1));
    AddAlarm(2, "Resolved", true, hours(1));
    // Alarm 2 is already archived under its number: the copy fails and nothing moves.
    Raw().Exec("INSERT INTO AlarmsArchive (AlarmID, State) VALUES (2, 'Resolved')");
    // A failed copy leaves both tables as they were and sets no hint.
    EXPECT_EQ(TickAlarms(), 0u);
    EXPECT_EQ(Ids("Alarms", "AlarmID"), "1,2");
    EXPECT_EQ(Ids("AlarmsArchive", "AlarmID"), "2");
    const std::string text = log.Text();
    EXPECT_NE(text.find("Checking for Alarms table archiving required"), std::string::npos) << text;
    EXPECT_NE(text.find("Error during alarm archiving: UNIQUE constraint failed"),
              std::string::npos)
        << text;

    Raw().Exec("DELETE FROM AlarmsArchive");
    // One minute on, the next period runs the move again and both alarms go.
    clock.Advance(minutes(1));
    EXPECT_EQ(TickAlarms(), hint::kAlarmsNew);
    EXPECT_EQ(Ids("AlarmsArchive", "AlarmID"), "1,2");
    EXPECT_NE(log.Text().find("Archiving, copied 2 records to AlarmsArchive table"),
              std::string::npos);
    EXPECT_NE(log.Text().find("Archiving, deleted 2 records from Alarms table"), std::string::npos);
}

// Both archives purge their archive table every ten task periods.
struct PurgeKind {
    const char* name;
    const char* table;
    const char* id;
    const char* timeColumn;
    std::function<void(CDatabaseArchiver&, ViewUpdateHint&)> tick;
};

// Alarm and request archives differ only in table, id column, the time column the purge ages by,
// and which tick runs them.
const std::vector<PurgeKind>& PurgeKinds() {
    static const std::vector<PurgeKind> kinds = {
        {"alarms", "AlarmsArchive", "AlarmID", "AcknowledgedTime",
         [](CDatabaseArchiver& a, ViewUpdateHint& h) { a.ArchiveAlarms(h); }},
        {"requests", "RequestsArchive", "RequestID", "FinishedTime",
         [](CDatabaseArchiver& a, ViewUpdateHint& h) { a.ArchiveRequests(h); }},
    };
    return kinds;
}

// The first tick purges row 1 at 169 hours but keeps row 2 at 168 hours less 5 minutes. Row 4 has
// no time and is kept.
TEST_F(ArchiveMoveTest, ArchivedRowsArePurgedByAgeEveryTenTaskPeriods) {
    for (const auto& k : PurgeKinds()) {
        Restart();
        auto add = [&](int id, std::chrono::seconds age) {
            Raw().Exec(StrFormat("INSERT INTO %s (%s, State, %s) VALUES (%d, 'Resolved', '%s')",
                                 k.table, k.id, k.timeColumn, id, Ago(age).c_str()));
        };
        add(1, hours(169));
        add(2, hours(168) - minutes(5));
        add(3, hours(1));
        Raw().Exec(StrFormat("INSERT INTO %s (%s, State) VALUES (4, 'Resolved')", k.table, k.id));
        ViewUpdateHint hint = 0;
        k.tick(*archiver, hint);
        EXPECT_EQ(Ids(k.table, k.id), "2,3,4") << k.name;
        clock.Advance(minutes(9));  // 2 is old enough now, but no purge is due
        k.tick(*archiver, hint);
        EXPECT_EQ(Ids(k.table, k.id), "2,3,4") << k.name;
        clock.Advance(minutes(1));
        // Ten one-minute periods after the first tick the purge runs again, and row 2, now 168
        // hours and 5 minutes old, goes.
        k.tick(*archiver, hint);
        EXPECT_EQ(Ids(k.table, k.id), "3,4") << k.name;
        EXPECT_EQ(hint, 0u) << k.name;  // the lists show no archive rows
        Raw().Exec(StrFormat("DELETE FROM %s", k.table));
    }
}

// A large purge age keeps rows that long, one beyond the clock keeps them for ever, and one
// below an hour is the default; so is a task period below a minute, and a large one waits.
TEST_F(ArchiveMoveTest, PurgeAgesAndPeriodsKeepRowsAsLongAsTheySayHoweverLarge) {
    const hours kYear(24 * 365);
    struct Case {
        int hours;
        int taskPeriod;
        const char* left;  // of rows 1 hour, 200 hours and 30 years old
    };
    // Purge ages are in hours. 9999999 is over a thousand years and keeps all, and 200000, about
    // 23 years, purges only the 30-year-old row. 0, -1 and INT_MIN take the default, which after a
    // day leaves only row 1. Task periods of -3 and 0 also leave only row 1, while INT_MAX purges
    // nothing in either tick.
    const Case cases[] = {{INT_MAX, 1, "1,2,3"}, {9999999, 1, "1,2,3"}, {200000, 1, "1,2"},
                          {0, 1, "1"},           {-1, 1, "1"},          {INT_MIN, 1, "1"},
                          {168, -3, "1"},        {168, 0, "1"},         {168, INT_MAX, "1,2,3"}};
    for (const auto& k : PurgeKinds()) {
        for (const Case& c : cases) {
            Raw().Exec(StrFormat("DELETE FROM %s", k.table));
            const std::chrono::seconds ages[] = {hours(1), hours(200), kYear * 30};
            for (int id = 1; id <= 3; ++id) {
                Raw().Exec(StrFormat("INSERT INTO %s (%s, State, %s) VALUES (%d, 'Resolved', '%s')",
                                     k.table, k.id, k.timeColumn, id, Ago(ages[id - 1]).c_str()));
            }
            settings.Modify([&](AppSettings& s) {
                s.AlarmArchive.PurgeAge = s.RequestArchive.PurgeAge = c.hours;
                s.AlarmArchive.TaskPeriod = s.RequestArchive.TaskPeriod = c.taskPeriod;
            });
            Restart();
            ViewUpdateHint hint = 0;
            k.tick(*archiver, hint);
            clock.Advance(hours(24));  // a day on, a purge is due again for any usable period
            k.tick(*archiver, hint);
            EXPECT_EQ(Ids(k.table, k.id), c.left)
                << k.name << " " << c.hours << " " << c.taskPeriod;
        }
    }
}

// With the database closed, both steps do nothing and set no hint, and the raw connection still
// sees the alarm in Alarms.
TEST_F(ArchiveMoveTest, NothingHappensWhileTheDatabaseIsClosed) {
    AddAlarm(1, "Resolved", true, hours(1));
    store->CloseDatabase();
    ViewUpdateHint hint = 0;
    archiver->ArchiveAlarms(hint);
    archiver->ArchiveRequests(hint);
    EXPECT_EQ(hint, 0u);
    EXPECT_EQ(Ids("Alarms", "AlarmID"), "1");
}

}  // namespace
}  // namespace corvane::testing
