// The controller's texts from the wire to what the operator reads: the fake controller sends
// matrix names in the controller's 8-bit code page.
#include <gtest/gtest.h>

#include <QStyledItemDelegate>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "ViewTestSupport.h"
#include "fakes/AiosmtpdServer.h"
#include "fakes/AlarmMail.h"
#include "log/DiagLogSource.h"
#include "log/LogLevels.h"
#include "platform/ProfileStore.h"
#include "store/StoreFixture.h"
#include "ui/views/IcomListView.h"

namespace corvane {
namespace {

using testing::FakeNetwork;
using testing::ViewsRig;

// The text each cell was painted with, as the list hands it to its style.
class PaintedTexts : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem shown(option);
        initStyleOption(&shown, index);
        texts[{index.row(), index.column()}] = shown.text;
        QStyledItemDelegate::paint(painter, option, index);
    }
    mutable std::map<std::pair<int, int>, QString> texts;
};

// Lines of the log that do not begin with their time (the head block's lines aside).
std::string LinesWithoutATime(const std::string& log) {
    std::istringstream in(log);
    std::string odd;
    for (std::string line; std::getline(in, line);) {
        const bool timed = line.size() > 13 && line[2] == ':' && line[5] == ':' && line[8] == '.' &&
                           line[12] == ' ';
        if (!timed && line.rfind("============ Diagnostic Log File", 0) != 0) {
            odd += line + "\n";
        }
    }
    return odd;
}

// "Köln" comes as the bytes 4B F6 6C 6E; the database, the intercom list and the alarm mail
// hold the same text. A name that holds a line feed starts no line of its own in the log.
TEST(ControllerTexts, ANameOutsideAsciiIsTheSameTextInTheDatabaseTheListAndTheMail) {
    testing::AiosmtpdServer server;
    FakeNetwork network = testing::BuildFakeNetwork(6, 40);
    network.matrices[0].name = "Köln";
    network.matrices[1].name = "A\nB:";
    ViewsRig rig(network);
    Profile().Load("");
    Profile().WriteProfileInt(CDiagLogSource::kLevelSection, "Notify Agent", loglevel::kTrace);
    testing::RigLog log(rig.supervision);
    testing::MailIntercomAlarms(rig.supervision.settings, server.Port());

    const std::string name = "SELECT hex(IntercomName) FROM Intercoms WHERE IntercomIndex = 1";
    ASSERT_TRUE(
        rig.supervision.TickUntil([&] { return testing::QueryColumn(rig, name)[0] != ""; }));
    EXPECT_EQ(testing::QueryColumn(rig, name)[0], "4BC3B66C6E");
    CChildFrame* frame = rig.OpenFrame(ViewKind::Intercoms);
    auto* list = dynamic_cast<CIcomListView*>(frame->ListView());
    ASSERT_NE(list, nullptr);
    PaintedTexts painted;
    QAbstractItemDelegate* own = list->itemDelegate();
    list->setItemDelegate(&painted);
    const int row = testing::RowOfNumber(list->Model(), 1);
    ASSERT_GE(row, 0);
    EXPECT_FALSE(list->grab().isNull());
    EXPECT_EQ(painted.texts[std::pair(row, 1)], QStringLiteral("Köln"));
    rig.Screenshot("view-intercoms-code-page.png");
    list->setItemDelegate(own);

    // Both matrices lost: their alarms are mailed.
    const std::string states = "SELECT ComState FROM Intercoms WHERE IntercomIndex IN (1, 2)";
    ASSERT_TRUE(rig.supervision.TickUntil([&] {
        for (const std::string& s : testing::QueryColumn(rig, states)) {
            if (s.rfind("OK", 0) != 0) {
                return false;
            }
        }
        return true;
    }));
    rig.supervision.model.SetCommStatus(0, 0x01);
    rig.supervision.model.SetCommStatus(1, 0x01);
    // Mailed, and the agent's lines written.
    const auto sentLines = [&log] {
        const std::string text = log.Text();
        size_t count = 0;
        for (size_t at = text.find("Notify Agent Sent "); at != std::string::npos;
             at = text.find("Notify Agent Sent ", at + 1)) {
            ++count;
        }
        return count;
    };
    ASSERT_TRUE(rig.supervision.TickUntil([&] { return sentLines() >= 2; }))
        << server.ErrorOutput();
    EXPECT_EQ(
        testing::QueryColumn(
            rig, "SELECT Context FROM Alarms WHERE DeviceType = 'Intercom' AND DeviceInstance = 1"),
        std::vector<std::string>{"Köln"});
    bool mailed = false;
    for (const testing::SmtpRecord& message : server.Records("MESSAGE")) {
        const std::string subject = message.Field("subject");
        if (subject.find("(K") != std::string::npos) {
            mailed = true;
            EXPECT_EQ(subject, "VORLIN Alarm : Intercom (Köln) Communication");
            const std::string text = message.Field("text");
            EXPECT_NE(text.find("   Category: Intercom (Köln)\r\n"), std::string::npos) << text;
        }
    }
    EXPECT_TRUE(mailed);

    const std::string text = log.Text();
    EXPECT_EQ(LinesWithoutATime(text), "");
    EXPECT_NE(text.find(R"(Sent "VORLIN Alarm : Intercom (A\nB:) Communication")"),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace corvane
