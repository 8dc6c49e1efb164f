// One write-back tick of a full model: 10000 trunks with a changed state and a changed usage
// (their Requests rows) and 256 intercoms with a changed row, against a raw SQLite baseline
// doing the same row changes, prepared, in one transaction, in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BenchDatabase.h"
#include "RatioReporter.h"
#include "RawConnection.h"
#include "document/VorlinDoc.h"
#include "fakes/ManualClock.h"
#include "fakes/RecordingUiBridge.h"
#include "fakes/TempDir.h"
#include "platform/ProfileStore.h"
#include "settings/AppSettings.h"
#include "store/ModelWriteBack.h"
#include "store/VorlinDatabase.h"

using namespace corvane;

namespace {

constexpr int kTrunks = 10000;
constexpr int kIntercoms = 256;

int End1(int trunk) {
    return (trunk - 1) % kIntercoms + 1;
}
int End2(int trunk) {
    return trunk % kIntercoms + 1;
}

EndpointAddress Port(int intercom, int number, bool talk) {
    EndpointAddress a;
    a.intercom = static_cast<uint16_t>(intercom);
    a.number = static_cast<uint16_t>(number);
    a.talk = talk ? 1 : 0;
    a.listen = 1;
    return a;
}

// A written model of 256 intercoms and 10000 trunks, each trunk carrying one request.
struct ModelFile : BenchDatabase {
    ModelFile() {
        for (int i = 1; i <= kIntercoms; ++i) {
            doc.SetIntercomCommStatus(i, "OK", Numbering::OneBased);
        }
        for (int t = 1; t <= kTrunks; ++t) {
            TrunkDefinition d;
            d.trunk = t;
            d.end1Intercom = End1(t);
            d.end1Number = t % kMaxPortNumber + 1;
            d.end2Intercom = End2(t);
            d.end2Number = t % kMaxPortNumber + 1;
            doc.SetTrunkDefinition(d, Numbering::OneBased);
        }
        Change(0);
        Tick();
    }
    // Every trunk's state and usage flags and every intercom's row, by round.
    void Change(int round) {
        const bool odd = round % 2 != 0;
        for (int t = 1; t <= kTrunks; ++t) {
            doc.SetTrunkState(t, odd ? 2 : 1, Numbering::OneBased);
            doc.SetTrunkUsage(t, kNone, Port(End1(t), t % kMaxPortNumber + 1, odd),
                              Port(End2(t), t % kMaxPortNumber + 1, false), Numbering::OneBased);
        }
        for (int i = 1; i <= kIntercoms; ++i) {
            doc.SetIntercomBaudRate(i, odd ? 9600 : 19200, Numbering::OneBased);
        }
    }
    ViewUpdateHint Tick() {
        ViewUpdateHint hint = 0;
        if (doc.TakeDirty(ModelCollection::Intercoms)) {
            writeBack.UpdateIntercomsInDatabase(hint);
        }
        if (doc.TakeDirty(ModelCollection::Trunks)) {
            writeBack.UpdateTrunksInDatabase(hint);
        }
        if (doc.TakeDirty(ModelCollection::Alphas)) {
            writeBack.UpdateAlphasInDatabase(hint);
        }
        if (doc.TakeDirty(ModelCollection::Alarms)) {
            writeBack.UpdateAlarmsInDatabase(hint);
        }
        return hint;
    }
    CVorlinDoc doc{settings, clock};
    CModelWriteBack writeBack{doc, store, settings};
};

void BM_WriteBackTick(benchmark::State& state) {
    ModelFile file;
    int round = 1;
    for (auto _ : state) {
        state.PauseTiming();
        file.Change(round++);
        state.ResumeTiming();
        benchmark::DoNotOptimize(file.Tick());
    }
    if (!file.ui.DatabaseErrors().empty()) {
        state.SkipWithError(file.ui.DatabaseErrors().front().c_str());
    }
}
BENCHMARK(BM_WriteBackTick)->Unit(benchmark::kMillisecond);

struct Stmt {
    Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Stmt() { sqlite3_finalize(stmt); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    // Binds the text (when given) first, then the numbers.
    void Run(std::initializer_list<int> numbers, const char* text = nullptr) {
        int i = 1;
        if (text) {
            sqlite3_bind_text(stmt, i++, text, -1, SQLITE_STATIC);
        }
        for (int v : numbers) {
            sqlite3_bind_int(stmt, i++, v);
        }
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_stmt* stmt = nullptr;
};

// The same row changes by hand: trunk states, the requests' talk flag and state, the
// intercoms' baud rate and the summary counts the states move, prepared, in one transaction,
// on a connection of its own to the model's file.
class RawTick {
public:
    explicit RawTick(ModelFile& file) : requestIds_(RequestIds(file)), raw_(TakeOver(file)) {
        Stmt list(raw_->db, "SELECT FromIntercomIndex, ToIntercomIndex FROM TrunkSummary");
        while (sqlite3_step(list.stmt) == SQLITE_ROW) {
            pairs_.emplace_back(sqlite3_column_int(list.stmt, 0), sqlite3_column_int(list.stmt, 1));
        }
    }
    void Run(int round) {
        const bool odd = round % 2 != 0;
        sqlite3_exec(raw_->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int t = 1; t <= kTrunks; ++t) {
            trunk_.Run({t}, odd ? "In Use" : "Alloc");
            request_.Run({odd ? -1 : 0, -1, 0, 0, -1, 0, requestIds_[t - 1]},
                         odd ? "Active" : "Alloc");
        }
        for (int i = 1; i <= kIntercoms; ++i) {
            icom_.Run({odd ? 9600 : 19200, i});
        }
        for (auto [from, to] : pairs_) {
            summary_.Run({from, to});
        }
        sqlite3_exec(raw_->db, "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    static std::vector<int> RequestIds(ModelFile& file) {
        std::vector<int> ids;
        for (int t = 1; t <= kTrunks; ++t) {
            ids.push_back(file.doc.Trunks()[t].Usage()[0].requestNumber);
        }
        return ids;
    }
    // The file's connection in place of the store's.
    static std::unique_ptr<RawConnection> TakeOver(ModelFile& file) {
        const std::string path = file.store.GetDatabasePath();
        file.store.CloseDatabase();
        return std::make_unique<RawConnection>(path);
    }

    std::vector<int> requestIds_;
    std::unique_ptr<RawConnection> raw_;
    std::vector<std::pair<int, int>> pairs_;
    Stmt trunk_{raw_->db, "UPDATE Trunks SET State = ? WHERE TrunkIndex = ?"};
    Stmt request_{raw_->db,
                  "UPDATE Requests SET State = ?, End1Talk = ?, End1Listen = ?, End1Inactive = ?, "
                  "End2Talk = ?, End2Listen = ?, End2Inactive = ? WHERE RequestID = ?"};
    Stmt icom_{raw_->db, "UPDATE Intercoms SET BaudRate = ? WHERE IntercomIndex = ?"};
    Stmt summary_{raw_->db,
                  "UPDATE TrunkSummary SET NumAllocated = NumInUse, NumInUse = NumAllocated "
                  "WHERE FromIntercomIndex = ? AND ToIntercomIndex = ?"};
};

void BM_RawSqliteBaseline(benchmark::State& state) {
    ModelFile file;
    RawTick raw(file);
    int round = 1;
    for (auto _ : state) {
        raw.Run(round++);
    }
}
BENCHMARK(BM_RawSqliteBaseline)->Unit(benchmark::kMillisecond);

// Leaves about 40 MB in the WAL of the model's file, as another writer that never copied it
// into the file would: the store's own connection stays open, so nothing copies it at the close.
void LeaveLargeWal(ModelFile& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.store.GetDatabasePath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
    for (int round = 0; round < 40; ++round) {
        sqlite3_exec(db, "UPDATE Trunks SET TestData = hex(randomblob(60))", nullptr, nullptr,
                     nullptr);
    }
    sqlite3_close_v2(db);
}

// The slowest of 30 full-change ticks on the 100 ms tick period, and the WAL's largest size
// meanwhile: the window waits for the slowest one. tick(round) makes the round's changes.
template <typename Tick>
void SlowestOfThirty(benchmark::State& state, ModelFile& file, Tick tick) {
    int round = 1;
    double slowest = 0;
    double walBytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < 30; ++i) {
            const auto start = std::chrono::steady_clock::now();
            tick(round++);
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            slowest = std::max(slowest, took.count());
            // The rest of the tick period, in which the WAL is copied and started over.
            state.PauseTiming();
            std::this_thread::sleep_until(start + std::chrono::milliseconds(100));
            std::error_code error;
            const auto wal = std::filesystem::file_size(file.dir.Path() / "vorlin.mdb-wal", error);
            walBytes = std::max(walBytes, error ? 0.0 : static_cast<double>(wal));
            state.ResumeTiming();
        }
    }
    state.counters["slowest_ms"] = slowest;
    state.counters["largest_wal_MB"] = walBytes / 1e6;
}

// Argument 1: the ticks start on a WAL left large.
void BM_SlowestOfThirtyTicks(benchmark::State& state) {
    ModelFile file;
    if (state.range(0) != 0) {
        LeaveLargeWal(file);
    }
    SlowestOfThirty(state, file, [&](int round) {
        // The model's changes come between two ticks, not in one.
        state.PauseTiming();
        file.Change(round);
        state.ResumeTiming();
        benchmark::DoNotOptimize(file.Tick());
    });
}
BENCHMARK(BM_SlowestOfThirtyTicks)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The raw statements on the same period: how slow the slowest of the same writes gets on this
// machine without the program around them.
void BM_SlowestOfThirtyRawTicks(benchmark::State& state) {
    ModelFile file;
    RawTick raw(file);
    if (state.range(0) != 0) {
        LeaveLargeWal(file);  // while the raw connection is open, so that the WAL stays
    }
    SlowestOfThirty(state, file, [&](int round) { raw.Run(round); });
}
BENCHMARK(BM_SlowestOfThirtyRawTicks)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.times;
    if (t.count("BM_WriteBackTick") && t.count("BM_RawSqliteBaseline") &&
        t.at("BM_RawSqliteBaseline") > 0) {
        std::printf("write-back tick %.1f ms, raw %.1f ms, ratio %.2f (goal 1.5)\n",
                    t.at("BM_WriteBackTick"), t.at("BM_RawSqliteBaseline"),
                    t.at("BM_WriteBackTick") / t.at("BM_RawSqliteBaseline"));
    }
    // The slowest ticks against the slowest raw writes on the same period, in the same run.
    for (const char* wal : {"0", "1"}) {
        const auto& c = reporter.counters;
        const std::string ticks = std::string("BM_SlowestOfThirtyTicks/") + wal;
        const std::string raw = std::string("BM_SlowestOfThirtyRawTicks/") + wal;
        if (c.count(ticks) && c.count(raw) && c.at(raw).at("slowest_ms") > 0) {
            const double a = c.at(ticks).at("slowest_ms");
            const double b = c.at(raw).at("slowest_ms");
            std::printf(
                "slowest of 30 ticks%s %.1f ms, raw %.1f ms, ratio %.2f (goal: below the "
                "100 ms period)\n",
                wal[0] == '1' ? " from a large WAL" : "", a, b, a / b);
        }
    }
    benchmark::Shutdown();
    return 0;
}
