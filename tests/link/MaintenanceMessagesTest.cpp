/*
 * Checks the reply handlers for the maintenance messages by feeding them raw payloads and checking
 * both what they return and the lines they write to the "Quillex" log. The fixture gives every
 * test a capturing log and a named log source. Each handler takes a byte payload and the source,
 * so no connection or controller is involved. Most handlers reject a payload of the wrong length
 * by returning nothing and logging "Incorrect response length". The last test decodes the Get
 * Maintenance Port reply on its own.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "link/LinkTestSupport.h"
#include "link/MaintenanceMessages.h"
#include "log/LogLevels.h"

namespace corvane {
namespace {

using Bytes = std::vector<uint8_t>;

// Each test gets a fresh capture, so a Has() check sees only lines written by that test's handler
// calls.
class MaintenanceRepliesTest : public ::testing::Test {
protected:
    testing::LinkLog logs;
    CDiagLogSource log{"Quillex", "Quillex log", loglevel::kAlways};
};

// A one-byte payload is an outcome code: 0, 1 and 2 all end the update (false), and only 3 means
// it is still running (true).
TEST_F(MaintenanceRepliesTest, ActivationReportsEachOutcomeAndOnlyThreeIsInProgress) {
    struct Case {
        Bytes payload;
        // std::nullopt is what the handler returns for a payload it rejects, unlike false, which
        // means the update is finished.
        std::optional<bool> inProgress;
        const char* line;
    };
    // Code 4 is still a well-formed reply and yields false; empty and two-byte payloads are
    // rejected whatever their values.
    const Case cases[] = {
        {{0}, false, "Update complete"},
        {{1}, false, "Update complete, no changes were found"},
        {{2}, false, "Update complete, error writing changes to EEPROM"},
        {{3}, true, "Update still in progress"},
        {{4}, false, nullptr},
        {{}, std::nullopt, "Activate Changes Reply: Incorrect response length"},
        {{3, 3}, std::nullopt, "Activate Changes Reply: Incorrect response length"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HandleActivationReply(c.payload, log), c.inProgress);
        // A null line means no particular log text is expected, as for the unknown code 4.
        if (c.line != nullptr) {
            EXPECT_TRUE(logs.Has("Quillex", c.line)) << c.line;
        }
    }
}

// Byte 1 succeeds whatever the flag. The two refusals come back as different statuses and are
// logged with different texts: 0 with the flag false gives kMaintenanceRefused, and 2 with the
// flag true gives kFailed.
TEST_F(MaintenanceRepliesTest, TrunkModeSucceedsOnOneAndTellsTheTwoRefusals) {
    EXPECT_EQ(HandleSetTrunkModeReply(Bytes{1}, false, log), requeststatus::kSucceeded);
    EXPECT_EQ(HandleSetTrunkModeReply(Bytes{1}, true, log), requeststatus::kSucceeded);
    EXPECT_EQ(HandleSetTrunkModeReply(Bytes{0}, false, log), requeststatus::kMaintenanceRefused);
    EXPECT_EQ(HandleSetTrunkModeReply(Bytes{2}, true, log), requeststatus::kFailed);
    EXPECT_EQ(HandleSetTrunkModeReply(Bytes{}, true, log), std::nullopt);
    EXPECT_TRUE(logs.Has("Quillex", "Request Succeeded Successfully!"));
    EXPECT_TRUE(logs.Has("Quillex", "Request Maintenance Mode Failed!"));
    EXPECT_TRUE(logs.Has("Quillex", "EITHER Maintenance Mode Forced OR Restore Normal Failed!"));
    EXPECT_TRUE(logs.Has("Quillex", "Set Trunk Mode Reply: Incorrect response length"));
}

// For crosspoints, 1 is success and 0 is failure, and any length other than one byte is rejected.
TEST_F(MaintenanceRepliesTest, CrosspointsAndMaintenancePortReplies) {
    EXPECT_EQ(HandleSetTrunkCrosspointsReply(Bytes{1}, log), requeststatus::kSucceeded);
    EXPECT_EQ(HandleSetTrunkCrosspointsReply(Bytes{0}, log), requeststatus::kFailed);
    EXPECT_EQ(HandleSetTrunkCrosspointsReply(Bytes{1, 1}, log), std::nullopt);
    EXPECT_TRUE(logs.Has("Quillex", "Set Trunk Crosspoints Reply: Request Failed!"));

    // For Set Maintenance Port, the return value only says the one-byte reply was taken: both 7
    // and 0 return true. The two log lines are the only place where success and failure differ.
    EXPECT_TRUE(HandleSetMaintenancePortReply(Bytes{7}, log));
    EXPECT_TRUE(HandleSetMaintenancePortReply(Bytes{0}, log));
    EXPECT_FALSE(HandleSetMaintenancePortReply(Bytes{}, log));
    EXPECT_TRUE(logs.Has("Quillex", "Set Maintenance Port succeeded"));
    EXPECT_TRUE(logs.Has("Quillex", "Set Maintenance Port failed"));
}

// The reply is three bytes: a matrix byte, then a big-endian port. For example, {3, 0x02, 0xBC}
// gives matrix 3 and port 0x02BC = 700. A matrix of 255 or a port of 0xFFFF decodes as -1. A port
// above 1023, such as 0x0400 = 1024, comes back as port -1 with the raw value kept in
// unusablePort.
TEST(MaintenancePortReplyTest, TakesNonesAndAPortNoIntercomHasAsNone) {
    struct Case {
        Bytes payload;
        bool accepted;
        int matrix;
        int port;
        int unusablePort;
    };
    const Case cases[] = {
        {{3, 0x02, 0xBC}, true, 3, 700, -1},  {{255, 0xFF, 0xFF}, true, -1, -1, -1},
        {{0, 0x03, 0xFF}, true, 0, 1023, -1}, {{255, 0x00, 0x05}, true, -1, 5, -1},
        {{4, 0x04, 0x00}, true, 4, -1, 1024}, {{4, 0xFF, 0xFE}, true, 4, -1, 0xFFFE},
        {{4, 0x00}, false, 0, 0, -1},         {{4, 0x00, 0x01, 0x00}, false, 0, 0, -1},
    };
    for (const Case& c : cases) {
        const auto port = DecodeMaintenancePortReply(c.payload);
        // ASSERT ends the loop at the first mismatch, so port is never dereferenced when the
        // decode failed.
        ASSERT_EQ(static_cast<bool>(port), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(port->matrix, c.matrix);
            EXPECT_EQ(port->port, c.port);
            EXPECT_EQ(port->unusablePort, c.unusablePort);
        }
    }
    // A rejected decode carries its log text, readable through Failure().
    EXPECT_EQ(DecodeMaintenancePortReply(Bytes{4}).Failure(),
              "Get Maintenance Port Reply: Incorrect response length");
}

}  // namespace
}  // namespace corvane
