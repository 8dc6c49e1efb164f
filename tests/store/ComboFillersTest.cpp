/*
 * Checks the helpers that fill choice lists from the list-test database. Each helper returns a
 * ChoiceList of text and value pairs headed by a fixed entry worth INT_MAX, and the alpha helper
 * also reports which list position holds a wanted value. The failure test drops views and tables
 * to show that every helper falls back to its head entry and records one database error. The last
 * test walks the intercom-name recordset directly.
 */
#include <climits>
#include <utility>

#include "ListTestDatabase.h"
#include "store/ComboFillers.h"

namespace corvane::testing {
namespace {

class ComboFillersTest : public ListDatabaseTest {
protected:
    void SetUp() override {
        ListDatabaseTest::SetUp();
        // Runs after the base set-up, so each test starts from the base database plus whatever
        // AddAll puts in.
        AddAll();
    }
};

TEST_F(ComboFillersTest, Intercoms) {
    // The first flag picks the "All intercoms" head over "None"; the second lets nameless
    // intercoms in, which is why intercom 2 shows up only in the second list.
    EXPECT_EQ(FillIntercomCombo(Db(), true, false),
              (ChoiceList{{"All intercoms", INT_MAX}, {"Studio", 1}, {"Control", 5}}));
    // A nameless intercom, when listed, has an empty name.
    EXPECT_EQ(FillIntercomCombo(Db(), false, true),
              (ChoiceList{{"None", INT_MAX}, {"Studio", 1}, {"", 2}, {"Control", 5}}));
    // A name of spaces only counts as no name, so Control drops out of the list that leaves
    // nameless intercoms out.
    Exec("UPDATE Intercoms SET IntercomName = '   ' WHERE IntercomIndex = 5");
    EXPECT_EQ(FillIntercomCombo(Db(), true, false),
              (ChoiceList{{"All intercoms", INT_MAX}, {"Studio", 1}}));
    EXPECT_TRUE(ui.DatabaseErrors().empty());
}

TEST_F(ComboFillersTest, AlphasOfOneTypeOrOfAll) {
    int selected = -1;
    // An alpha value packs the port type above bit 16 and the number below it, so a type 0 value
    // equals the bare number: pp2 is 2 and pl3 is 65539.
    const int pp2 = (0 << 16) | 2;
    EXPECT_EQ(FillAlphaCombo(Db(), 1, 0, pp2, selected),
              (ChoiceList{{"All", INT_MAX}, {"DESK1 - [N001]", 1}, {"DESK2 - [N002]", 2}}));
    // selected is the list position of the wanted value, not the value itself: DESK2 sits at
    // position 2, after the head.
    EXPECT_EQ(selected, 2);

    const int pl3 = (1 << 16) | 3;
    // Type 7 is no port type: every alpha of the intercom, by number.
    EXPECT_EQ(FillAlphaCombo(Db(), 1, 7, pl3, selected), (ChoiceList{{"All", INT_MAX},
                                                                     {"DESK1 - [N001]", 1},
                                                                     {"DESK2 - [N002]", 2},
                                                                     {"PARTY - [PL03]", pl3}}));
    // PARTY is the fourth entry, so its position is 3.
    EXPECT_EQ(selected, 3);
    // No entry carries 12345, so selected falls back to 0, the head.
    FillAlphaCombo(Db(), 1, INT_MAX, 12345, selected);
    EXPECT_EQ(selected, 0);

    // A stored code that names no type counts as type 0.
    Exec(
        "INSERT INTO Alphas (AsgnKey, IntercomIndex, Function, Number, Alpha) VALUES "
        "(9, 2, 'ZZ', 150, 'ODD')");
    // Entries follow the Number column, not the packed value: IF04 packs to 131076 yet comes
    // before N150, whose value is 150.
    EXPECT_EQ(FillAlphaCombo(Db(), 2, INT_MAX, INT_MAX, selected),
              (ChoiceList{{"All", INT_MAX},
                          {"OPS - [N001]", 1},
                          {"IFB - [IF04]", (2 << 16) | 4},
                          {"ODD - [N150]", 150}}));
    // Asking for INT_MAX, the head's own value, gives position 0.
    EXPECT_EQ(selected, 0);
}

TEST_F(ComboFillersTest, Ports) {
    EXPECT_EQ(FillPortCombo(Db(), 1, true),
              (ChoiceList{{"All ports", INT_MAX}, {"DESK1 - [N001]", 1}, {"DESK2 - [N002]", 2}}));
    EXPECT_EQ(FillPortCombo(Db(), 2, false), (ChoiceList{{"None", INT_MAX}, {"OPS - [N001]", 1}}));
    // INT_MAX and 257 name no intercom with ports, which leaves only the head entry.
    EXPECT_EQ(FillPortCombo(Db(), INT_MAX, true), (ChoiceList{{"All ports", INT_MAX}}));
    EXPECT_EQ(FillPortCombo(Db(), 257, false), (ChoiceList{{"None", INT_MAX}}));
}

TEST_F(ComboFillersTest, Trunks) {
    EXPECT_EQ(FillTrunkCombo(Db()), (ChoiceList{{"All trunks", INT_MAX},
                                                {"Trunk 1", 1},
                                                {"Trunk 2", 2},
                                                {"Trunk 3", 3},
                                                {"Trunk 4", 4}}));
}

TEST_F(ComboFillersTest, AFailureIsReportedAndLeavesTheTopEntry) {
    Exec("DROP VIEW AllNames");
    Exec("DROP VIEW PortNames");
    Exec("DROP TABLE Trunks");
    Exec("DROP TABLE Intercoms");
    int selected = -1;
    EXPECT_EQ(FillIntercomCombo(Db(), true, true), (ChoiceList{{"All intercoms", INT_MAX}}));
    EXPECT_EQ(FillAlphaCombo(Db(), 1, 0, 1, selected), (ChoiceList{{"All", INT_MAX}}));
    // A failed fill also resets selected to 0.
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(FillPortCombo(Db(), 1, false), (ChoiceList{{"None", INT_MAX}}));
    EXPECT_EQ(FillTrunkCombo(Db()), (ChoiceList{{"All trunks", INT_MAX}}));
    const auto errors = ui.DatabaseErrors();
    ASSERT_EQ(errors.size(), 4u);
    // rfind from position 0 tests that the message starts with the heading; the alpha, port and
    // trunk fillers all report under the port combobox heading.
    EXPECT_EQ(errors[0].rfind("Error, initializing intercom combobox\nDescription: %s|", 0), 0u);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(errors[i].rfind("Error, initializing port combobox\nDescription: %s|", 0), 0u)
            << errors[i];
    }
}

// The intercoms in number order, whatever the order of the rows in the file.
TEST_F(ComboFillersTest, RecordsetIntercomName) {
    // Index 3 is added last with a name of two spaces, yet it lands between 2 and 5 and reads back
    // empty, like the nameless intercom 2.
    Exec("INSERT INTO Intercoms (IntercomIndex, IntercomName) VALUES (3, '  ')");
    CIntercomNamesRS rs(Db());
    rs.Open();
    std::vector<std::pair<int, std::string>> rows;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        rows.emplace_back(rs.m_IntercomIndex.Value(), GetRecordsetIntercomName(rs));
    }
    EXPECT_EQ(rows, (std::vector<std::pair<int, std::string>>{
                        {1, "Studio"}, {2, ""}, {3, ""}, {5, "Control"}}));
}

}  // namespace
}  // namespace corvane::testing
