// 10000 Trunks rows changed in one transaction through the recordset layer (Seek, Edit,
// Update), against a raw prepared UPDATE of the same rows in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>

#include "BenchDatabase.h"
#include "RatioReporter.h"
#include "RawConnection.h"
#include "fakes/ManualClock.h"
#include "fakes/RecordingUiBridge.h"
#include "fakes/TempDir.h"
#include "platform/ProfileStore.h"
#include "settings/AppSettings.h"
#include "store/VorlinDatabase.h"

using namespace corvane;

namespace {

// This must match the 10000 written in the SQL below.
constexpr int kTrunks = 10000;

// A database of 10000 tested trunks.
struct TrunksFile : BenchDatabase {
    // TrunkIndex runs from 1 to 10000, and every row starts with State 'Idle'.
    TrunksFile() {
        store.Database().Execute(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
            "INSERT INTO Trunks (TrunkIndex, State, TestTime, TestResult, TestData, "
            "End1IntercomIndex, End1Number, End2IntercomIndex, End2Number, UseFixed, CanCascade) "
            "SELECT i, 'Idle', '2024-05-06 07:08:09', 'Pass', 'Loss 0.5 dB at 1004 Hz', "
            "i % 256, i % 1000, (i + 1) % 256, (i + 7) % 1000, 0, -1 FROM n");
        store.Trunks().MoveFirst();
    }
};

// Rounds alternate, with round 0 giving Maint and round 1 Idle. Since the rows start Idle, every
// UPDATE in every round really changes the value.
const char* StateOfRound(int round) {
    return round % 2 ? "Idle" : "Maint";
}

// Each benchmark builds its own file, so the writes of one never carry into another.
void BM_LayerTrunksEdit(benchmark::State& state) {
    TrunksFile file;
    CTrunksRS& rs = file.store.Trunks();
    int round = 0;
    for (auto _ : state) {
        const std::string s = StateOfRound(round++);
        // A single transaction covers all 10000 rows of a round, as BEGIN IMMEDIATE … COMMIT does
        // in the raw baselines.
        CDaoTransaction transaction(file.store.Database());
        for (int i = 1; i <= kTrunks; ++i) {
            rs.Seek(i);
            rs.Edit();
            rs.m_State = s;
            rs.Update();
        }
        transaction.Commit();
    }
}
BENCHMARK(BM_LayerTrunksEdit)->Unit(benchmark::kMillisecond);

// The same loop through the state-only recordset; the goal printed by main applies to this
// benchmark.
void BM_LayerTrunkStatesEdit(benchmark::State& state) {
    TrunksFile file;
    CTrunks2RS& rs = file.store.TrunkStates();
    int round = 0;
    for (auto _ : state) {
        const std::string s = StateOfRound(round++);
        CDaoTransaction transaction(file.store.Database());
        for (int i = 1; i <= kTrunks; ++i) {
            rs.Seek(i);
            rs.Edit();
            rs.m_State = s;
            rs.Update();
        }
        transaction.Commit();
    }
}
BENCHMARK(BM_LayerTrunkStatesEdit)->Unit(benchmark::kMillisecond);

void BM_RawPreparedUpdate(benchmark::State& state) {
    TrunksFile file;
    // The path is read before the store closes, and closing it leaves the raw connection as the
    // file's only writer.
    const std::string path = file.store.GetDatabasePath();
    file.store.CloseDatabase();
    RawConnection raw(path);
    sqlite3* db = raw.db;
    sqlite3_stmt* update = nullptr;
    // Prepared once and rebound for each row, so the loop measures execution only.
    sqlite3_prepare_v2(db, "UPDATE Trunks SET State = ? WHERE TrunkIndex = ?", -1, &update,
                       nullptr);
    int round = 0;
    for (auto _ : state) {
        const char* s = StateOfRound(round++);
        // IMMEDIATE takes the write lock when the round begins.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 1; i <= kTrunks; ++i) {
            // SQLITE_STATIC is enough because s points to a string literal that outlives the
            // statement.
            sqlite3_bind_text(update, 1, s, -1, SQLITE_STATIC);
            sqlite3_bind_int(update, 2, i);
            // The run is marked as failed and the round goes on. RatioReporter keeps no time for a
            // failed run, so any ratio that needs it is not printed.
            if (sqlite3_step(update) != SQLITE_DONE) {
                state.SkipWithError(sqlite3_errmsg(db));
            }
            // A reset is needed before the statement can run again.
            sqlite3_reset(update);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(update);
}
BENCHMARK(BM_RawPreparedUpdate)->Unit(benchmark::kMillisecond);

// The SQL the layer runs for each row, written by hand: the keyed SELECT of the whole row,
// then the UPDATE by rowid. The layer's own cost is its time over this.
void BM_RawSelectThenUpdate(benchmark::State& state) {
    TrunksFile file;
    const std::string path = file.store.GetDatabasePath();
    file.store.CloseDatabase();
    RawConnection raw(path);
    sqlite3* db = raw.db;
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT rowid, TrunkIndex, State, OOS, TestTime, TestResult, TestData, "
                       "CascadedTrunkIndex, UseFixed, CanCascade, End1IntercomIndex, End1Number, "
                       "End2IntercomIndex, End2Number, Fixed1IntercomIndex, Fixed1Function, "
                       "Fixed1Number, Fixed2IntercomIndex, Fixed2Function, Fixed2Number, Alarms, "
                       "AutoTest, Notify FROM Trunks WHERE TrunkIndex = ?",
                       -1, &select, nullptr);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE Trunks SET State = ? WHERE rowid = ?", -1, &update, nullptr);
    int round = 0;
    int64_t sink = 0;
    for (auto _ : state) {
        const char* s = StateOfRound(round++);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 1; i <= kTrunks; ++i) {
            sqlite3_bind_int(select, 1, i);
            if (sqlite3_step(select) != SQLITE_ROW) {
                state.SkipWithError("no row");
            }
            const int64_t rowid = sqlite3_column_int64(select, 0);
            // Every column after rowid is read into sink, as text length or as integer, so the
            // whole row is fetched the way the layer fetches it.
            for (int c = 1; c < sqlite3_column_count(select); ++c) {
                sink += sqlite3_column_type(select, c) == SQLITE_TEXT
                            ? sqlite3_column_bytes(select, c)
                            : sqlite3_column_int64(select, c);
            }
            // The SELECT is reset before the UPDATE, so it is no longer running when its row
            // changes.
            sqlite3_reset(select);
            sqlite3_bind_text(update, 1, s, -1, SQLITE_STATIC);
            // The UPDATE finds the row by the rowid just read, not by TrunkIndex.
            sqlite3_bind_int64(update, 2, rowid);
            sqlite3_step(update);
            sqlite3_reset(update);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    benchmark::DoNotOptimize(sink);
    sqlite3_finalize(select);
    sqlite3_finalize(update);
}
BENCHMARK(BM_RawSelectThenUpdate)->Unit(benchmark::kMillisecond);

}  // namespace

// There is no shared fixture; each benchmark builds its own file.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The goal applies to the state-only edit the write-back makes; the others show where the
    // whole-row recordset's time goes.
    auto ratio = [&](const char* a, const char* b, const char* goal) {
        // A ratio is printed only when both times were kept and the divisor is positive.
        if (reporter.times.count(a) && reporter.times.count(b) && reporter.times[b] > 0) {
            std::printf("%s / %s = %.2f%s\n", a, b, reporter.times[a] / reporter.times[b], goal);
        }
    };
    ratio("BM_LayerTrunkStatesEdit", "BM_RawPreparedUpdate", " (goal 1.2)");
    // These two ratios have no goal.
    ratio("BM_LayerTrunksEdit", "BM_RawPreparedUpdate", "");
    ratio("BM_LayerTrunksEdit", "BM_RawSelectThenUpdate", "");
    benchmark::Shutdown();
    return 0;
}
