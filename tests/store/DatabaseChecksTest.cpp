/*
 * Tests the store's periodic checks and start-up reads against rows seeded straight into the
 * database file. FakeController stands in for the controller: it exposes the due marks that the
 * store reads and clears, and it records each query the store flags. Model turns each option
 * callback into a short string, so whole lists compare at once. Several tests read the file back
 * through a raw connection to see what the store wrote, and ui collects the error reports.
 */
#include "StoreFixture.h"
#include "log/LogLevels.h"
#include "model/ViewUpdateHint.h"
#include "platform/StringTable.h"

namespace corvane::testing {
namespace {

// Each Flag call is appended in order, so duplicates and ordering show in the recorded lists.
class FakeController final : public IControllerChecks {
public:
    bool IsAlphasCheckDue() const override { return alphasDue; }
    void SetAlphasCheckDue(bool due) override { alphasDue = due; }
    void FlagMatrixAlphasQuery(int intercom, int type) override {
        alphaQueries.emplace_back(intercom, type);
    }
    bool IsIntercomStatusCheckDue() const override { return statusDue; }
    void SetIntercomStatusCheckDue(bool due) override { statusDue = due; }
    void FlagMatrixCommStatQuery(int intercom) override { statusQueries.push_back(intercom); }
    bool IsTrunkDefinitionsCheckDue() const override { return trunksDue; }
    void SetTrunkDefinitionsCheckDue(bool due) override { trunksDue = due; }
    void FlagTrunkDefinitionsQuery(int trunk) override { trunkQueries.push_back(trunk); }

    bool alphasDue = false, statusDue = false, trunksDue = false;
    std::vector<std::pair<int, int>> alphaQueries;
    std::vector<int> statusQueries, trunkQueries;
};

class Model final : public IStartupOptionsSink {
public:
    void SetIntercomOptions(int intercom, bool alarms, bool notify,
                            const std::string& comState) override {
        // One string per call: intercom number, A or - for alarms, N or - for notify, then the
        // comm state, for example "1A-OK".
        intercoms.push_back(std::to_string(intercom) + (alarms ? "A" : "-") + (notify ? "N" : "-") +
                            comState);
    }
    void SetTrunkOptions(int trunk, bool autoTest, bool alarms, bool notify) override {
        // Trunk number, then T, A and N or - for auto-test, alarms and notify, for example "2TAN".
        trunks.push_back(std::to_string(trunk) + (autoTest ? "T" : "-") + (alarms ? "A" : "-") +
                         (notify ? "N" : "-"));
    }
    std::vector<std::string> intercoms, trunks;
};

class DatabaseChecksTest : public StoreTest {
protected:
    void SetUp() override {
        // Opening and closing once creates the database file, so the raw connection can seed rows
        // before the store is opened again for the tests.
        OpenStore()->CloseDatabase();
        // The seeded rows straddle the ranges: intercoms -3 and 257, trunk 10001, invalid function
        // codes MX and ZZ, and a lower-case il.
        RawDb(DbPath()).Exec(
            "INSERT INTO Intercoms (IntercomIndex, ComState, Alarms, Notify) VALUES "
            "(1, 'OK', -1, 0), (256, NULL, 0, -1), (257, 'beyond', -1, -1), (-3, 'below', 0, 0);"
            "INSERT INTO Trunks (TrunkIndex, AutoTest, TestResult, TestData) VALUES "
            "(1, 0, 'Pending', 'x'), (2, -1, 'Pass', 'ok'), (10000, -1, 'Testing', 'y'), "
            "(10001, -1, 'Skipped', 'z');"
            "INSERT INTO Alphas (AsgnKey, IntercomIndex, Function, Number, Alpha) VALUES "
            "(1, 1, 'PP', 1, '  DESK  '), (2, 1, 'MX', 2, 'mix'), (3, 2, 'il', 3, 'line'), "
            "(4, 2, 'ZZ', 4, 'junk'), (5, 1, 'PP', 5, NULL);");
        store_ = OpenStore();
    }
    std::unique_ptr<CVorlinDatabase> store_;
    FakeController controller;
};

TEST_F(DatabaseChecksTest, AlphaCheckFlagsValidFunctionsOnlyWhenDue) {
    // Not due, so nothing is flagged.
    store_->CheckMatrixAlphas(&controller);
    EXPECT_TRUE(controller.alphaQueries.empty());
    controller.alphasDue = true;
    store_->CheckMatrixAlphas(&controller);
    EXPECT_FALSE(controller.alphasDue);
    // Only the PP and il rows qualify, with intercoms made zero-based: row 1 gives {0, 0}, row 3
    // gives {1, 8}, and row 5 repeats {0, 0} because rows are not merged; MX and ZZ are skipped.
    EXPECT_EQ(controller.alphaQueries, (std::vector<std::pair<int, int>>{{0, 0}, {1, 8}, {0, 0}}));
    // A null controller is accepted.
    store_->CheckMatrixAlphas(nullptr);
}

TEST_F(DatabaseChecksTest, StatusWalkRunsEveryTenSecondsOrWhenAsked) {
    store_->CheckMatrixStatus(&controller);
    EXPECT_TRUE(controller.statusQueries.empty());
    // The walk needs a full 10 s since the last one: after 9999 ms it does not run, and one more
    // millisecond triggers it.
    clock.Advance(std::chrono::milliseconds(9999));
    store_->CheckMatrixStatus(&controller);
    EXPECT_TRUE(controller.statusQueries.empty());
    clock.Advance(std::chrono::milliseconds(1));
    store_->CheckMatrixStatus(&controller);
    // Every Intercoms row is flagged, zero-based and in index order, including -3 and 257, which
    // the start-up read skips.
    EXPECT_EQ(controller.statusQueries, (std::vector<int>{-4, 0, 255, 256}));
    EXPECT_FALSE(controller.statusDue);
    controller.statusDue = true;
    store_->CheckMatrixStatus(&controller);
    // A due mark runs the walk at once without waiting for the clock, and it adds the same four.
    EXPECT_EQ(controller.statusQueries.size(), 8u);
}

TEST_F(DatabaseChecksTest, TrunkDefinitionCheckFlagsEveryRowOnce) {
    controller.trunksDue = true;
    store_->CheckTrunkDefinitions(&controller);
    // All four trunks are flagged, zero-based, including 10001, which the option read leaves out.
    EXPECT_EQ(controller.trunkQueries, (std::vector<int>{0, 1, 9999, 10000}));
    EXPECT_FALSE(controller.trunksDue);
    // The first call cleared the mark, so this one adds nothing.
    store_->CheckTrunkDefinitions(&controller);
    EXPECT_EQ(controller.trunkQueries.size(), 4u);
}

TEST_F(DatabaseChecksTest, EmptyTablesFlagNothingButClearTheMark) {
    store_->Database().Execute("DELETE FROM Alphas; DELETE FROM Trunks;");
    controller.alphasDue = controller.trunksDue = true;
    store_->CheckMatrixAlphas(&controller);
    store_->CheckTrunkDefinitions(&controller);
    // The marks are cleared whether or not any rows were found.
    EXPECT_FALSE(controller.alphasDue || controller.trunksDue);
    EXPECT_TRUE(controller.alphaQueries.empty() && controller.trunkQueries.empty());
}

TEST_F(DatabaseChecksTest, AFailedCheckIsReportedAndItsMarkStaysCleared) {
    store_->Database().Execute("DROP TABLE Alphas");
    controller.alphasDue = true;
    // The mark is cleared even though the query fails.
    store_->CheckMatrixAlphas(&controller);
    EXPECT_FALSE(controller.alphasDue);
    ASSERT_EQ(ui.DatabaseErrors().size(), 1u);
    EXPECT_EQ(ui.DatabaseErrors()[0].rfind("Error, checking matrix alphas\nDescription: %s|", 0),
              0u);
}

TEST_F(DatabaseChecksTest, StartUpReadsSkipRowsOutsideTheModel) {
    Model model;
    store_->ReadIntercomOptions(model);
    store_->ReadTrunkOptions(model);
    // Only intercoms 1 to 256 reach the model; 256 has a NULL comm state, which arrives as empty
    // text.
    EXPECT_EQ(model.intercoms, (std::vector<std::string>{"1A-OK", "256-N"}));
    // Trunk 10001 is skipped while 10000 is kept.
    EXPECT_EQ(model.trunks, (std::vector<std::string>{"1-AN", "2TAN", "10000TAN"}));
}

TEST_F(DatabaseChecksTest, UnfinishedTestResultsAreCleared) {
    // Of the four seeded results only Pass survives; Pending, Testing and Skipped become one space
    // with "Test not completed".
    store_->CheckTrunkTestStates();
    // The brackets show that the cleared result is a single space rather than empty.
    EXPECT_EQ(RawDb(DbPath()).Query("SELECT '[' || TestResult || ']', TestData FROM Trunks ORDER "
                                    "BY TrunkIndex"),
              (std::vector<std::vector<std::string>>{{"[ ]", "Test not completed"},
                                                     {"[Pass]", "ok"},
                                                     {"[ ]", "Test not completed"},
                                                     {"[ ]", "Test not completed"}}));
}

TEST_F(DatabaseChecksTest, TestResultsAreRecordedWithTheirHints) {
    CDiagLogSource log("TrunkTest", "Trunk Test log", loglevel::kAlways);
    uint32_t hint = 0;
    // The time written is the fixture clock's current time.
    store_->CopyTrunkTestResultsToDatabase(2, TestResult::Fail, "Loss 12 dB", hint, log);
    EXPECT_EQ(hint, corvane::hint::kTrunksEdited);
    EXPECT_EQ(RawDb(DbPath()).One("SELECT TestResult || ',' || TestData || ',' || TestTime FROM "
                                  "Trunks WHERE TrunkIndex = 2"),
              "Fail,Loss 12 dB,2024-05-06 07:08:09");
    // The same result a second later only moves the time.
    hint = 0;
    clock.Advance(std::chrono::seconds(1));
    // The sort-column bit needs AutoUpdateSortOrder and a changed result: the same-result call
    // right after this still adds only kTrunksEdited.
    settings.Modify([](AppSettings& s) { s.AutoUpdateSortOrder = true; });
    store_->CopyTrunkTestResultsToDatabase(2, TestResult::Fail, "Loss 12 dB", hint, log);
    EXPECT_EQ(hint, corvane::hint::kTrunksEdited);
    hint = 0;
    store_->CopyTrunkTestResultsToDatabase(2, TestResult::Pass, "Loss 12 dB", hint, log);
    EXPECT_EQ(hint, corvane::hint::kTrunksEdited | corvane::hint::kTrunkSortColumns);
    hint = 0;
    // There is no trunk 77, so nothing is written, the hint stays 0 and no error is reported.
    store_->CopyTrunkTestResultsToDatabase(77, TestResult::Pass, "none", hint, log);
    EXPECT_EQ(hint, 0u);
    EXPECT_TRUE(ui.DatabaseErrors().empty());
}

TEST_F(DatabaseChecksTest, AResultWithAStringIdRecordsTheStringsText) {
    CDiagLogSource log("TrunkTest", "Trunk Test log", loglevel::kAlways);
    uint32_t hint = 0;
    // The id is stored as its string-table text, not as a number.
    store_->RecordTrunkTestResultId(2, TestResult::Testing, ids::kTestStarting, hint, log);
    EXPECT_EQ(hint, corvane::hint::kTrunksEdited);
    EXPECT_EQ(RawDb(DbPath()).One("SELECT TestResult || ',' || TestData FROM Trunks WHERE "
                                  "TrunkIndex = 2"),
              "Testing,Starting test...");
}

TEST_F(DatabaseChecksTest, TheTrunkSummaryIsClearedAsEveryOpeningClearsIt) {
    const auto fill = [this] {
        RawDb(DbPath()).Exec(
            "INSERT INTO TrunkSummary (FromIntercomIndex, ToIntercomIndex, NumTrunks) VALUES "
            "(1, 2, 3), (2, 1, 3)");
    };
    const auto rows = [this] { return RawDb(DbPath()).One("SELECT COUNT(*) FROM TrunkSummary"); };
    fill();
    // Returns true once the rows are gone.
    EXPECT_TRUE(store_->ClearTrunkSummary());
    EXPECT_EQ(rows(), "0");
    store_->CloseDatabase();
    fill();
    // Reopening the store empties the table too, as the second fill shows.
    store_ = OpenStore();
    EXPECT_EQ(rows(), "0");

    store_->Database().Execute("DROP TABLE TrunkSummary");
    // A failure returns false and is reported once under the trunk summary heading.
    EXPECT_FALSE(store_->ClearTrunkSummary());
    ASSERT_EQ(ui.DatabaseErrors().size(), 1u);
    EXPECT_EQ(ui.DatabaseErrors()[0].rfind(
                  "Error, reading initializing trunk summary\nDescription: %s|", 0),
              0u);
}

TEST_F(DatabaseChecksTest, AlphaTextComesTrimmedFromAllNames) {
    // The arguments are intercom, type and number; the spaces around DESK are trimmed.
    EXPECT_EQ(store_->GetAlphaText(1, 0, 1), "DESK");
    EXPECT_EQ(store_->GetAlphaText(1, 0, 5), "");      // null alpha
    EXPECT_EQ(store_->GetAlphaText(2, 8, 3), "line");  // codes compare without case
    EXPECT_EQ(store_->GetAlphaText(1, 7, 2), "");      // type 7 is never asked for
    // Intercom 257 and number 99 have no alpha, so both give empty text.
    EXPECT_EQ(store_->GetAlphaText(257, 0, 1), "");
    EXPECT_EQ(store_->GetAlphaText(1, 0, 99), "");
    store_->Database().Execute("DROP VIEW AllNames");
    EXPECT_EQ(store_->GetAlphaText(1, 0, 1), "");  // errors are logged, not shown
    EXPECT_TRUE(ui.DatabaseErrors().empty());
}

TEST_F(DatabaseChecksTest, ArchiveFileNamesLieBesideTheDatabase) {
    LocalTime day;
    day.year = 2024;
    day.month = 3;
    day.day = 7;
    // The day is written zero-padded as year-month-day inside the archive folder next to the
    // opened file.
    EXPECT_EQ(store_->GetAlarmArchiveFileName(day),
              Dir() + "/archives/alarms/2024-03-07 Alarm Archive.mdb");
    EXPECT_EQ(store_->GetRequestArchiveFileName(day),
              Dir() + "/archives/requests/2024-03-07 Request Archive.mdb");
    // A store that has opened no file builds its names under ../database instead.
    CVorlinDatabase standard(profile, settings, clock, dbaseLog);
    EXPECT_EQ(standard.GetAlarmArchiveFileName(day),
              "../database/archives/alarms/2024-03-07 Alarm Archive.mdb");
}

}  // namespace
}  // namespace corvane::testing
