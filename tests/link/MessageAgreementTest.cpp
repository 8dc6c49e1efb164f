// The program's requests put to the fake controller's model, and its answers read back with
// the program's decoders: the two sides, written apart, agree on every message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/FakeControllerModel.h"
#include "fakes/FakeNetworkBuilder.h"
#include "link/AlphaMessages.h"
#include "link/ChangeQueryMessages.h"
#include "link/ControllerMessages.h"
#include "link/MaintenanceMessages.h"
#include "link/MatrixMessages.h"
#include "link/QueuedRequestMessages.h"
#include "link/RecordingModel.h"
#include "link/TrunkMessages.h"

namespace corvane {
namespace {

using testing::FakeControllerModel;
using testing::FakeRequest;

// Skips the network: each request the program builds is handed straight to the fake's model, and
// the reply payload goes to the program's own decoders.
class MessageAgreementTest : public ::testing::Test {
protected:
    // Copies only the code and payload from the program's request and marks it valid. A missing
    // answer fails the test with the request's sendingLine and returns an empty payload, so the
    // decoder under test rejects it.
    std::vector<uint8_t> Ask(const QuillexRequest& r) {
        FakeRequest request;
        request.valid = true;
        request.code = static_cast<int>(r.code);
        request.payload = r.payload;
        const auto reply = fake.Answer(request);
        EXPECT_TRUE(reply.has_value()) << r.sendingLine;
        return reply ? reply->payload : std::vector<uint8_t>{};
    }

    // The counts checked below show what these arguments build: 40 matrices (40 name flags, 40 × 8
    // alpha lists) and 200 trunks (a 200-bit usage map).
    FakeControllerModel fake{testing::BuildFakeNetwork(40, 200)};
    // Records each model call as a line of text, so the tests can compare whole sequences.
    testing::RecordingModel model;
    CDiagLogSource log;
};

// Changing trunks 17 and 150 marks only the trunk-usage area in the overall map. The usage map
// then names exactly those two trunks.
TEST_F(MessageAgreementTest, ChangeMapsReportWhatChangedAndClearExactlyThat) {
    fake.SetTrunkStatus(17, 3);
    fake.SetTrunkStatus(150, 0);
    const auto overall =
        DecodeChangeReply(ChangeArea::kOverall, Ask(ChangeQueryRequest(ChangeArea::kOverall)));
    ASSERT_TRUE(overall);
    EXPECT_EQ(MarkedAreas(*overall), std::vector<ChangeArea>{ChangeArea::kTrunkUsage});

    const auto usage = DecodeChangeReply(ChangeArea::kTrunkUsage,
                                         Ask(ChangeQueryRequest(ChangeArea::kTrunkUsage)));
    ASSERT_TRUE(usage);
    EXPECT_EQ(usage->bitCount, 200);
    EXPECT_EQ(MarkedItems(*usage, kQuillexTrunks), (std::vector<int>{17, 150}));

    // The clear request is built from the map read before this change, so it may clear only the
    // flags that map reported. Trunk 18 must therefore be the only one still marked afterwards.
    fake.SetTrunkStatus(18, 2);  // after the query: must survive the clear
    Ask(ClearChangeFlagsRequest(ChangeArea::kTrunkUsage, *usage));
    const auto after = DecodeChangeReply(ChangeArea::kTrunkUsage,
                                         Ask(ChangeQueryRequest(ChangeArea::kTrunkUsage)));
    EXPECT_EQ(MarkedItems(*after, kQuillexTrunks), std::vector<int>{18});
}

TEST_F(MessageAgreementTest, SetAllChangeFlagsMarksEveryItemAndEveryAlphaList) {
    // After this, every alpha list of every matrix is marked: 40 matrices × 8 lists = 320.
    Ask(SetAllChangeFlagsRequest());
    const auto alphas = DecodeChangeReply(ChangeArea::kMatrixAlphas,
                                          Ask(ChangeQueryRequest(ChangeArea::kMatrixAlphas)));
    ASSERT_TRUE(alphas);
    EXPECT_EQ(MarkedAlphaLists(*alphas).size(), 40u * 8);
    const auto names = DecodeChangeReply(ChangeArea::kMatrixNames,
                                         Ask(ChangeQueryRequest(ChangeArea::kMatrixNames)));
    EXPECT_EQ(MarkedItems(*names, kQuillexMatrices).size(), 40u);
}

// 130 entries are paged at each alpha size, and the page count follows from AlphasPerPage: 2 pages
// for sizes 4 and 6, 3 pages for size 8.
TEST_F(MessageAgreementTest, AlphaPagesOfEverySize) {
    std::vector<std::string> list;
    for (int i = 0; i < 130; ++i) {
        list.push_back("X" + std::to_string(i));
    }
    fake.SetAlphas(3, 4, list);
    for (const int size : {4, 6, 8}) {
        // The recording is cleared for each size, so the count of 131 covers one full read: one
        // op2 line giving the list length 130, then one op0 line per entry, 0 to 129.
        model.Clear();
        AlphaPageQuery q;
        q.matrix = 3;
        q.kind = 4;
        q.alphaSize = size;
        q.sizeCode = AlphaSizeCode(true, size);
        q.alphasPerPage = AlphasPerPage(size);
        int pages = 0;
        // The handler returns the start index of the next page, and 0 once the last page is done.
        // The loop always asks at least once, starting from index 0.
        do {
            const auto next = HandleAlphasReply(q, Ask(RequestAlphasRequest(q)), model, log);
            ASSERT_TRUE(next);
            q.startIndex = *next;
            ++pages;
        } while (q.startIndex != 0);
        EXPECT_EQ(pages, size == 4 ? 2 : size == 6 ? 2 : 3);
        const auto calls = model.Calls();
        ASSERT_EQ(calls.size(), 131u);
        EXPECT_EQ(calls[0], "Alpha 3 4 130 '' op2");
        EXPECT_EQ(calls[130], "Alpha 3 4 129 'X129' op0");
    }
}

// The fake sends its texts in the controller's code page by a converter of its own.
TEST_F(MessageAgreementTest, TextsOutsideAsciiArriveAsTheyWereNamed) {
    // The matrix name is recorded as a single op0 entry under kind 7 at the matrix number. A list
    // of kind 0 gets an op2 line with its length (3) before its entries, as in the expected calls
    // below.
    fake.SetMatrixName(3, "Köln");
    fake.SetAlphas(3, 0, {"Ærø", "€ 5", "Œuf"});
    AlphaPageQuery q;
    q.matrix = 3;
    q.kind = kMatrixNamesKind;
    ASSERT_TRUE(HandleAlphasReply(q, Ask(RequestAlphasRequest(q)), model, log));
    q.kind = 0;
    ASSERT_TRUE(HandleAlphasReply(q, Ask(RequestAlphasRequest(q)), model, log));
    EXPECT_EQ(model.Calls(),
              (std::vector<std::string>{"Alpha 3 7 3 'Köln' op0", "Alpha 3 0 3 '' op2",
                                        "Alpha 3 0 0 'Ærø' op0", "Alpha 3 0 1 '€ 5' op0",
                                        "Alpha 3 0 2 'Œuf' op0"}));
}

// Trunk 17 is defined and given a status. Trunk 49 is not, so its definitions reply returns false
// and records "Undefine 49".
TEST_F(MessageAgreementTest, TrunkMatrixAndQueueReplies) {
    fake.SetTrunkStatus(17, 3);
    const auto definition =
        HandleTrunkDefinitionsReply(17, Ask(TrunkDefinitionsRequest(17)), model, log);
    EXPECT_EQ(definition, true);
    EXPECT_EQ(HandleTrunkDefinitionsReply(49, Ask(TrunkDefinitionsRequest(49)), model, log), false);
    EXPECT_TRUE(HandleTrunkStatusReply(17, Ask(TrunkStatusRequest(17, true)), true, model, log));
    EXPECT_TRUE(HandleInspectTrunkReply(17, Ask(InspectTrunkRequest(17)), model, log));
    EXPECT_TRUE(HandleQueuedRequestsReply(0, Ask(QueuedRequestsRequest(0)), model, log));
    EXPECT_TRUE(HandleQueuedRequestsReply(32, Ask(QueuedRequestsRequest(32)), model, log));
    EXPECT_TRUE(HandleCommStatReply(9, Ask(DeviceCommStatusRequest(9)), model, log));
    EXPECT_TRUE(HandleIPAddressReply(1, 4, Ask(MatrixIPAddressRequest(1, 4)), model, log));
    EXPECT_TRUE(HandleCascadeCostReply(6, Ask(MatrixCascadeCostRequest(6)), model, log));
    EXPECT_TRUE(DecodeOosPortsReply(Ask(OosPortsRequest(2))));
    const auto calls = model.Calls();
    ASSERT_GE(calls.size(), 8u);
    EXPECT_EQ(calls[1], "Undefine 49");
    EXPECT_EQ(calls[3], "State 17 2");
    // rfind at position 0 matches only at the start, so this checks a prefix and leaves the rest
    // of the usage line unchecked.
    EXPECT_EQ(calls[4].rfind("Usage 17 cascade 65535 17:0:", 0), 0u) << calls[4];
    EXPECT_EQ(calls.back(), "CascadeCost 6 6");
}

// The fake is set to answer "in progress" to two activation replies and to refuse trunk mode. The
// maintenance port set here must then come back from the Get request.
TEST_F(MessageAgreementTest, MaintenanceSequenceOutcomes) {
    testing::FakeMaintenanceOutcomes outcomes;
    outcomes.activationInProgressReplies = 2;
    outcomes.trunkModeSucceeds = false;
    fake.SetOutcomes(outcomes);
    // The Activate reply and the first status reply use up the two in-progress answers, so the
    // second status reply reports the update finished.
    EXPECT_EQ(HandleActivationReply(Ask(ActivateChangesRequest()), log), true);
    EXPECT_EQ(HandleActivationReply(Ask(GetActivationStatusRequest()), log), true);
    EXPECT_EQ(HandleActivationReply(Ask(GetActivationStatusRequest()), log), false);
    EXPECT_EQ(HandleSetTrunkModeReply(Ask(SetTrunkModeRequest(3, 1)), false, log),
              requeststatus::kMaintenanceRefused);
    EXPECT_EQ(
        HandleSetTrunkCrosspointsReply(Ask(SetTrunkCrosspointsRequest(0, 3, 0xFFFF, true)), log),
        requeststatus::kSucceeded);
    EXPECT_TRUE(HandleSetMaintenancePortReply(Ask(SetMaintenancePortRequest(2, 700)), log));
    const auto port = DecodeMaintenancePortReply(Ask(GetMaintenancePortRequest()));
    ASSERT_TRUE(port);
    EXPECT_EQ(port->matrix, 2);
    EXPECT_EQ(port->port, 700);
}

}  // namespace
}  // namespace corvane
