/*
 * Tests the navigation tree that each child frame shows beside its views. It checks how
 * CAllTreeView lists the database, the intercoms, the view kinds and the saved graphic layouts. It
 * also checks how selecting, clicking and right-clicking an item switch the frame or open another
 * one, and how Insert, F2, Delete and routed commands manage layout files. Dump flattens the tree
 * into indented lines of text, image and view id, so a whole tree is compared as one string. Item
 * finds an item by view id, and Click and Key send synthetic events straight to a widget.
 * NamedNetwork and SaveLayoutFiles prepare names and files before a frame opens, because the tree
 * is built from them when it is created.
 */
#include "ui/views/AllTreeView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSplitter>
#include <QStatusBar>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

#include "ViewsRig.h"
#include "document/VorlinDoc.h"
#include "fakes/LogCapture.h"
#include "graphics/GraphicLayouts.h"
#include "graphics/LayoutFile.h"
#include "log/LogLevels.h"
#include "platform/ProfileStore.h"
#include "presentation/NavigationItems.h"
#include "ui/views/VorlinFormView.h"
#include "ui/views/VorlinListView.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::ViewsRig;

// kViewIdAll prints as "all" and any other value as its number, so an id reads like "4:2:all".
std::string Part(int value) {
    return value == kViewIdAll ? "all" : std::to_string(value);
}

// One line an item: its text, image and view id as kind:index:sub, "*" for the selection.
void DumpItem(const QTreeWidgetItem* item, int depth, const QTreeWidgetItem* current,
              std::string& out) {
    // Each line holds two spaces per depth, the text, the image role in brackets, the view id as
    // kind number:index:sub, and " *" on the current item. The Alphas item of intercom 3 at depth
    // 3, for example, reads "      Alphas [2] 4:3:all".
    const ViewIdParts id = SplitViewId(CAllTreeView::IdOf(item));
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + item->text(0).toStdString() + " [" +
           std::to_string(item->data(0, CAllTreeView::kImageRole).toInt()) + "] " +
           std::to_string(ViewKindNumber(id.kind)) + ":" + Part(id.index) + ":" + Part(id.sub) +
           (item == current ? " *" : "") + "\n";
    // Children follow their parent in tree order, so the dump is a preorder walk.
    for (int i = 0; i < item->childCount(); ++i) {
        DumpItem(item->child(i), depth + 1, current, out);
    }
}

std::string Dump(const CAllTreeView& tree) {
    std::string out;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        DumpItem(tree.topLevelItem(i), 0, tree.currentItem(), out);
    }
    return out;
}

// The texts of an item's children.
std::vector<std::string> Children(const QTreeWidgetItem* item) {
    std::vector<std::string> texts;
    // A null item yields an empty list, so a missing intercoms item compares unequal to the
    // expected names instead of crashing.
    for (int i = 0; item != nullptr && i < item->childCount(); ++i) {
        texts.push_back(item->child(i)->text(0).toStdString());
    }
    return texts;
}

// Null when the frame's tree pane is not a CAllTreeView.
CAllTreeView* TreeOf(const CChildFrame* frame) {
    return dynamic_cast<CAllTreeView*>(frame->TreeView());
}

QTreeWidgetItem* Item(const CAllTreeView* tree, ViewKind kind, int index = kViewIdAll,
                      int sub = kViewIdAll) {
    // Defaults select the "all" item of a kind. The result is null when the tree has no item with
    // that id.
    return tree->FindItem(tree->RootItem(), MakeViewId(kind, index, sub));
}

// A press and release on the item's icon.
void Click(CAllTreeView* tree, QTreeWidgetItem* item, Qt::MouseButton button) {
    // Scrolling first puts the item's rectangle inside the viewport, so the computed point hits
    // the item itself.
    tree->scrollToItem(item);
    const QPoint pos = tree->visualItemRect(item).topLeft() + QPoint(10, 6);
    const QPoint global = tree->viewport()->mapToGlobal(pos);
    QMouseEvent press(QEvent::MouseButtonPress, pos, global, button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(tree->viewport(), &press);
    // The release carries no held buttons, because the only pressed button is being released.
    QMouseEvent release(QEvent::MouseButtonRelease, pos, global, button, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(tree->viewport(), &release);
}

void Key(QWidget* widget, int key) {
    // Only a key press is sent; the tree and the line editor act on the press.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
}

std::string ReadFile(const fs::path& path) {
    // Binary mode, so layout files compare byte for byte before and after a rename.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Four matrices: three named out of order (names have the alpha size, four characters), the
// fourth without a name.
testing::FakeNetwork NamedNetwork() {
    // Three names are out of order and differ in case, which shows how the tree sorts; the empty
    // name shows how nameless intercoms are handled.
    testing::FakeNetwork network = testing::BuildFakeNetwork(4, 20);
    network.matrices[0].name = "Zeta";
    network.matrices[1].name = "echo";
    network.matrices[2].name = "Beta";
    network.matrices[3].name = "";
    return network;
}

// The layout folder of the rig with these files in it, listed again.
// Layout files of one intercom each, its caption telling the files apart; a frame switched to
// one of them opens it without a word.
void SaveLayoutFiles(ViewsRig& rig, const std::vector<std::pair<std::string, std::string>>& files) {
    // Each file holds one intercom at (40, 40) whose caption is the tag, so files differ in
    // content.
    for (const auto& [name, tag] : files) {
        CGraphicLayout layout;
        layout.AddIntercom(1, {40, 40}, std::string(tag.c_str()));
        std::string error;
        // On failure SaveLayoutFile fills the error text, which the expectation prints.
        EXPECT_TRUE(SaveLayoutFile(layout, rig.layouts.Directory(), name, error)) << error;
    }
    // The layout store is listed again so that frames opened afterwards see these files.
    rig.layouts.EnumerateLayoutFiles();
}

TEST(AllTreeView, ListsTheDatabasesIntercomsTheViewsAndTheLayoutsWithAllRequestsSelected) {
    ViewsRig rig(NamedNetwork());
    SaveLayoutFiles(rig, {{"beta", "b"}, {"Gamma", "g"}, {"alpha", "a"}});
    CChildFrame* frame = rig.OpenFrame(ViewKind::Requests);
    CAllTreeView* tree = TreeOf(frame);
    ASSERT_NE(tree, nullptr);
    std::string intercoms;
    // Intercoms sort without regard to case: Beta, echo, Zeta. Each index is its matrix's position
    // plus one, so Zeta (matrices[0]) is 1 and Beta (matrices[2]) is 3. The nameless fourth matrix
    // is absent.
    for (const auto& [name, number] : {std::pair{"Beta", 3}, {"echo", 2}, {"Zeta", 1}}) {
        const std::string n = std::to_string(number);
        intercoms += "    " + std::string(name) + " [7] 7:" + n + ":all\n" +  //
                     "      Alphas [2] 4:" + n + ":all\n";
        // Each intercom's Alphas item has eight function-type children; the sub numbers skip 7.
        for (const auto& [code, type] : {std::pair{"PP", 0},
                                         {"PL", 1},
                                         {"IF", 2},
                                         {"SL", 3},
                                         {"RY", 4},
                                         {"IS", 5},
                                         {"UR", 6},
                                         {"IL", 8}}) {
            intercoms +=
                "        " + std::string(code) + " [9] 4:" + n + ":" + std::to_string(type) + "\n";
        }
        intercoms += "      Requests [3] 3:" + n + ":all\n" + "      Trunks [4] 2:" + n + ":all\n";
    }
    // The Alarms item's image depends on whether the document has unseen alarms at that moment, so
    // the expectation reads that state instead of fixing it.
    const std::string alarms = rig.doc->UnseenAlarms() ? "5" : "6";
    // Layout items sort without regard to case, yet each keeps its number in the layout store
    // (Gamma 1, alpha 2, beta 3). The default layout is "Graphical Usage" with index 0.
    EXPECT_EQ(Dump(*tree),
              "Quillex [7] 7:all:all\n"
              "  Intercoms [1] 1:all:all\n" +
                  intercoms +
                  "  All Alphas [2] 4:all:all\n"
                  "  All Requests [3] 3:all:all *\n"
                  "  All Trunks [4] 2:all:all\n"
                  "  Trunk Conflicts [0] 6:all:all\n"
                  "Alarms [" +
                  alarms +
                  "] 5:all:all\n"
                  "Graphical Usage [8] 8:0:all\n"
                  "  alpha [10] 8:2:all\n"
                  "  beta [10] 8:3:all\n"
                  "  Gamma [10] 8:1:all\n");
    // The selected item is drawn bold.
    EXPECT_TRUE(tree->currentItem()->font(0).bold());
    EXPECT_EQ(frame->Kind(), ViewKind::Requests);
    EXPECT_GE(tree->visualItemRect(tree->RootItem()).height(), CAllTreeView::kItemHeight);

    // Nameless intercoms appear only when the setting asks for them, under the model's name.
    rig.supervision.settings.Modify([](AppSettings& s) { s.ShowNamelessIntercoms = true; });
    // A tree built after the setting changes lists the nameless matrix under "MX04", sorted among
    // the named ones.
    CAllTreeView* second = TreeOf(rig.OpenFrame(ViewKind::Requests));
    EXPECT_EQ(Children(second->IntercomsItem()),
              (std::vector<std::string>{"Beta", "echo", "MX04", "Zeta"}));
}

TEST(AllTreeView, SelectingAnItemSwitchesTheFrameWithTheItemsSelectors) {
    ViewsRig rig(NamedNetwork());
    CChildFrame* frame = rig.OpenFrame(ViewKind::Requests);
    CAllTreeView* tree = TreeOf(frame);
    std::vector<ViewKind> kinds;
    // Recording every KindChanged shows that each selection switches the frame exactly once.
    QObject::connect(frame, &CChildFrame::KindChanged,
                     [&](ViewKind kind) { kinds.push_back(kind); });
    const struct {
        ViewKind kind;
        int index;
        int sub;
    } cases[] = {
        {ViewKind::Trunks, kViewIdAll, kViewIdAll},
        {ViewKind::TrunkSummary, 2, kViewIdAll},  // an intercom: its trunk summary
        {ViewKind::Alphas, 2, 5},
        {ViewKind::Requests, 3, kViewIdAll},
        {ViewKind::Alarms, kViewIdAll, kViewIdAll},
        {ViewKind::TrunkConflicts, kViewIdAll, kViewIdAll},
        {ViewKind::GraphicalUsage, 0, kViewIdAll},
        {ViewKind::TrunkSummary, kViewIdAll, kViewIdAll},  // "Quillex"
        {ViewKind::Intercoms, kViewIdAll, kViewIdAll},
    };
    for (const auto& c : cases) {
        QTreeWidgetItem* item = Item(tree, c.kind, c.index, c.sub);
        ASSERT_NE(item, nullptr) << ViewKindNumber(c.kind);
        kinds.clear();
        tree->setCurrentItem(item);
        // Exactly one switch, to the kind of the selected item.
        EXPECT_EQ(kinds, std::vector<ViewKind>{c.kind});
        EXPECT_EQ(frame->Kind(), c.kind);
        EXPECT_TRUE(item->font(0).bold());
    }
    // The intercom form took the item's selectors.
    ASSERT_NE(frame->FormView(), nullptr);
    // The last case selected the top Intercoms item, so the form's selectors are both "all". The
    // title follows the kind, and the item selected before is no longer bold.
    const CVorlinFilterData* filter = frame->FormView()->GetFilterData();
    EXPECT_EQ(filter->Selector(1), kViewIdAll);
    EXPECT_EQ(filter->Selector(2), kViewIdAll);
    EXPECT_EQ(frame->windowTitle(), "Intercoms");
    EXPECT_FALSE(Item(tree, ViewKind::Trunks)->font(0).bold());

    // A filter handed to the frame moves the selection without switching again.
    CTrunkFilterData between;
    between.SetIntercom(2);
    between.SetOtherIntercom(3);
    kinds.clear();
    // A frame switched with a filter switches once and selects the tree item its intercom names:
    // Trunks of intercom 2.
    frame->SetViewKind(ViewKind::Trunks, &between);
    EXPECT_EQ(kinds, std::vector<ViewKind>{ViewKind::Trunks});
    EXPECT_EQ(tree->currentItem(), Item(tree, ViewKind::Trunks, 2));
    CAlphaFilterData alphas;
    alphas.SetIntercom(3);
    alphas.SetFunctionType(8);
    // SelectViewItem only moves the selection: the Alphas item for intercom 3, function type 8,
    // while the frame stays on Trunks.
    tree->SelectViewItem(ViewKind::Alphas, &alphas);
    EXPECT_EQ(tree->currentItem(), Item(tree, ViewKind::Alphas, 3, 8));
    EXPECT_EQ(frame->Kind(), ViewKind::Trunks);
    // Nothing to select: the selection stays.
    tree->SelectViewItem(ViewKind::Alarms, &between);
    EXPECT_EQ(tree->currentItem(), Item(tree, ViewKind::Alphas, 3, 8));
    // Without AutoSynchronizeTreeView the tree does not follow the frame.
    rig.supervision.settings.Modify([](AppSettings& s) { s.AutoSynchronizeTreeView = false; });
    tree->SelectViewItem(ViewKind::Trunks, &between);
    EXPECT_EQ(tree->currentItem(), Item(tree, ViewKind::Alphas, 3, 8));
}

TEST(AllTreeView, AClickOnTheSelectedItemReopensItsViewOnlyWhenTheFrameShowsAnother) {
    ViewsRig rig(NamedNetwork());
    CChildFrame* frame = rig.OpenFrame(ViewKind::Requests);
    CAllTreeView* tree = TreeOf(frame);
    QTreeWidgetItem* intercoms = tree->IntercomsItem();
    // The first click selects the item and switches the frame to Intercoms.
    Click(tree, intercoms, Qt::LeftButton);
    ASSERT_EQ(frame->Kind(), ViewKind::Intercoms);
    const CVorlinFormView* form = frame->FormView();
    int switches = 0;
    QObject::connect(frame, &CChildFrame::KindChanged, [&](ViewKind) { ++switches; });
    // Clicking the selected item while its view is already shown neither switches nor rebuilds:
    // the form is the same object.
    Click(tree, intercoms, Qt::LeftButton);
    EXPECT_EQ(switches, 0);
    EXPECT_EQ(frame->FormView(), form);
    // A double click opens and closes it all the same.
    const bool expanded = intercoms->isExpanded();
    const QPoint pos = tree->visualItemRect(intercoms).topLeft() + QPoint(10, 6);
    // A synthetic double click at the same point toggles expansion whatever the state was.
    QMouseEvent twice(QEvent::MouseButtonDblClick, pos, tree->viewport()->mapToGlobal(pos),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree->viewport(), &twice);
    EXPECT_NE(intercoms->isExpanded(), expanded);

    // A list command took the frame elsewhere without a filter: the tree still shows the
    // intercoms selected, and a click brings them back.
    frame->SetViewKind(ViewKind::Trunks, nullptr);
    ASSERT_EQ(tree->currentItem(), intercoms);
    Click(tree, intercoms, Qt::LeftButton);
    EXPECT_EQ(frame->Kind(), ViewKind::Intercoms);

    // The graphical kind is never opened again that way.
    QTreeWidgetItem* graphical = tree->GraphicalUsageItem();
    // After leaving the Graphical Usage view by another route, a click on its still-selected item
    // does not reopen it; the frame stays on Alarms.
    Click(tree, graphical, Qt::LeftButton);
    ASSERT_EQ(frame->Kind(), ViewKind::GraphicalUsage);
    frame->SetViewKind(ViewKind::Alarms, nullptr);
    Click(tree, graphical, Qt::LeftButton);
    EXPECT_EQ(frame->Kind(), ViewKind::Alarms);
}

TEST(AllTreeView, ARightClickOpensTheItemsViewInANewFrame) {
    ViewsRig rig(NamedNetwork());
    std::vector<std::tuple<ViewKind, int, int>> opened;
    bool answer = true;
    // The open request is recorded and answered with answer. The second answer is false, yet the
    // tree and the frame stay the same either way.
    rig.context->openFilteredView = [&](ViewKind kind, int s1, int s2) {
        opened.emplace_back(kind, s1, s2);
        return answer;
    };
    CChildFrame* frame = rig.OpenFrame(ViewKind::Requests);
    CAllTreeView* tree = TreeOf(frame);
    QTreeWidgetItem* selected = tree->currentItem();
    Click(tree, Item(tree, ViewKind::Alphas, 1, 2), Qt::RightButton);
    answer = false;
    Click(tree, tree->GraphicalUsageItem(), Qt::RightButton);
    // Each right click asks for a new frame with the item's kind and selectors: Alphas of intercom
    // 1, sub 2, and the default layout with index 0.
    EXPECT_EQ(opened, (std::vector<std::tuple<ViewKind, int, int>>{
                          {ViewKind::Alphas, 1, 2}, {ViewKind::GraphicalUsage, 0, kViewIdAll}}));
    EXPECT_EQ(tree->currentItem(), selected);
    EXPECT_EQ(frame->Kind(), ViewKind::Requests);
    // Beyond the label nothing opens.
    const QRect row = tree->visualItemRect(selected);
    // A point near the row's right edge lies beyond the label. A press there opens nothing, and
    // help there is the tree's general context, while the icon point maps to the item's own help
    // id.
    const QPoint far(row.right() - 2, row.center().y());
    QMouseEvent press(QEvent::MouseButtonPress, far, tree->viewport()->mapToGlobal(far),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree->viewport(), &press);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(tree->HelpHitAt(far), kTreeHelpContext);
    EXPECT_EQ(tree->HelpHitAt(tree->visualItemRect(selected).topLeft() + QPoint(10, 6)),
              TreeItemHelpId(MakeViewId(ViewKind::Requests, kViewIdAll, kViewIdAll)));
}

// A refused or failed rename tells the operator why in the status bar, and the diagnostic log
// keeps it at the source's own level.
TEST(AllTreeView, ARenameNotTakenSaysWhy) {
    // Captures the "Navigation Tree" log source at every level, so each refusal's text can be
    // found in it.
    testing::LogCapture log("Navigation Tree", loglevel::kAlways);
    ViewsRig rig;
    SaveLayoutFiles(rig, {{"east", "e"}, {"west", "w"}});
    CChildFrame* frame = rig.OpenFrame(ViewKind::Requests);
    QStatusBar* bar = rig.window.statusBar();
    CAllTreeView* tree = TreeOf(frame);
    QTreeWidgetItem* east = Item(tree, ViewKind::GraphicalUsage, 1);
    ASSERT_NE(east, nullptr);
    // A directory already holding the name "north.vlv" makes the rename to "north" fail in the
    // file system rather than at the name rules.
    fs::create_directory(fs::path(rig.layouts.Directory()) / "north.vlv");
    // The cases are: a slash; the default layout's name; " WEST ", which is trimmed and clashes
    // with "west" regardless of case; and the blocked file name.
    const std::pair<const char*, std::string> cases[] = {
        {"a/b",
         "Layout \"east\" not renamed: a layout's name holds no \"/\", \"\\\" or control "
         "character, does not begin with \".\" and fits a file name."},
        {"Default", "Layout \"east\" not renamed: another layout has the name \"Default\"."},
        {" WEST ", "Layout \"east\" not renamed: another layout has the name \"WEST\"."},
        {"north", "Layout \"east\" not renamed: cannot rename"},
    };
    for (const auto& [typed, why] : cases) {
        SCOPED_TRACE(typed);
        bar->clearMessage();
        tree->RenameSavedView(east, typed);
        EXPECT_EQ(rig.layouts.Name(1), "east");
        // Only the expected length is compared, since a failed file rename may add more after
        // "cannot rename".
        EXPECT_EQ(bar->currentMessage().left(static_cast<qsizetype>(why.size())).toStdString(),
                  why);
        EXPECT_NE(log.Text().find(why), std::string::npos);
    }
}

class AllTreeViewLayouts : public ::testing::Test {
protected:
    void SetUp() override {
        // Two layouts, east and west, with different bytes, and two frames whose trees must both
        // follow each change.
        SaveLayoutFiles(rig, {{"east", "east bytes"}, {"west", std::string("west\0bytes", 10)}});
        frame = rig.OpenFrame(ViewKind::Requests);
        other = rig.OpenFrame(ViewKind::Requests);
        tree = TreeOf(frame);
        otherTree = TreeOf(other);
    }
    fs::path File(const std::string& name) const {
        // Layout files live in the store's directory as the name plus ".vlv".
        return fs::path(rig.layouts.Directory()) / (name + ".vlv");
    }
    // Selects a layout by its number in the store, not by its position in the tree.
    void Select(int layout) { tree->setCurrentItem(Item(tree, ViewKind::GraphicalUsage, layout)); }
    std::vector<std::string> Layouts(const CAllTreeView* t) const {
        return Children(t->GraphicalUsageItem());
    }

    ViewsRig rig;
    CChildFrame* frame = nullptr;
    CChildFrame* other = nullptr;
    CAllTreeView* tree = nullptr;
    CAllTreeView* otherTree = nullptr;
};

TEST_F(AllTreeViewLayouts, InsertMakesTheNextViewLayoutAndEveryTreeListsIt) {
    Key(tree, Qt::Key_Insert);  // on "All Requests": no layout item, nothing
    EXPECT_EQ(Layouts(tree), (std::vector<std::string>{"east", "west"}));
    tree->setCurrentItem(tree->GraphicalUsageItem());
    // Insert on the default layout creates "view1" in the next free slot, 3. Both trees list it
    // sorted. Only this frame selects it and switches; the other frame stays on Requests.
    Key(tree, Qt::Key_Insert);
    EXPECT_EQ(Layouts(tree), (std::vector<std::string>{"east", "view1", "west"}));
    EXPECT_EQ(Layouts(otherTree), Layouts(tree));
    EXPECT_EQ(rig.layouts.Name(3), "view1");
    EXPECT_EQ(tree->currentItem(), Item(tree, ViewKind::GraphicalUsage, 3));
    EXPECT_EQ(frame->Kind(), ViewKind::GraphicalUsage);
    EXPECT_EQ(other->Kind(), ViewKind::Requests);
    // The routed command does the same, and the next name is "view2".
    EXPECT_TRUE(frame->RouteCommand(cmd::kNewLayout));
    EXPECT_EQ(Layouts(otherTree), (std::vector<std::string>{"east", "view1", "view2", "west"}));
}

TEST_F(AllTreeViewLayouts, RenameFollowsTheNameRulesAndNeverReplacesAFile) {
    const std::string west = ReadFile(File("west"));
    const std::string eastBytes = ReadFile(File("east"));
    QTreeWidgetItem* east = Item(tree, ViewKind::GraphicalUsage, 1);
    // The refused names are: a case-only clash with "west", the default layout's name, a slash,
    // "..", blanks only, and a control character. The item, the store's name and both files stay
    // as they were.
    for (const char* typed : {"West", "default", "a/b", "..", "  ", "tab\there"}) {
        tree->RenameSavedView(east, typed);
        EXPECT_EQ(east->text(0), "east") << typed;
        EXPECT_EQ(rig.layouts.Name(1), "east");
        EXPECT_EQ(ReadFile(File("east")), eastBytes);
        EXPECT_EQ(ReadFile(File("west")), west);
    }
    // Counts the broadcast updates that carry the kLayoutRenamed bit.
    const auto renames = [&] {
        return std::count_if(rig.supervision.updates.begin(), rig.supervision.updates.end(),
                             [](ViewUpdateHint h) { return (h & hint::kLayoutRenamed) != 0; });
    };
    EXPECT_EQ(renames(), 0);

    // Surrounding blanks are trimmed. The file is renamed with its bytes intact, the old file is
    // gone, and one rename hint is sent.
    tree->RenameSavedView(east, "  Zulu ");
    EXPECT_EQ(Layouts(tree), (std::vector<std::string>{"west", "Zulu"}));
    EXPECT_EQ(Layouts(otherTree), (std::vector<std::string>{"west", "Zulu"}));
    EXPECT_EQ(ReadFile(File("Zulu")), eastBytes);
    EXPECT_FALSE(fs::exists(File("east")));
    EXPECT_EQ(renames(), 1);

    // Through the label editor: F2, the text, Enter, in the active frame.
    rig.area.setActiveSubWindow(frame);
    tree->setFocus();
    QCoreApplication::processEvents();
    Select(2);
    Key(tree, Qt::Key_F2);
    auto* edit = tree->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setText("north");
    Key(edit, Qt::Key_Return);
    // The rename is applied after Enter through the event loop, so events are processed until the
    // store shows the new name.
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return rig.layouts.Name(2) == "north"; }));
    EXPECT_EQ(Layouts(otherTree), (std::vector<std::string>{"north", "Zulu"}));
    EXPECT_EQ(ReadFile(File("north")), west);
    EXPECT_TRUE(tree->currentItem()->font(0).bold());
    // Escape keeps the name.
    Key(tree, Qt::Key_F2);
    edit = tree->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setText("south");
    Key(edit, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.layouts.Name(2), "north");
    EXPECT_TRUE(tree->currentItem()->font(0).bold());
    // "Graphical Usage" is the default layout: no rename.
    tree->setCurrentItem(tree->GraphicalUsageItem());
    Key(tree, Qt::Key_F2);
    EXPECT_EQ(tree->viewport()->findChild<QLineEdit*>(), nullptr);
}

TEST_F(AllTreeViewLayouts, DeleteAsksThenRemovesTheFileTheNameAndTheItems) {
    Select(2);
    // Loading layout 2 first shows that deletion also drops the loaded layout, so
    // FindGraphicLayout returns null afterwards.
    rig.layouts.GetGraphicLayout(2);
    // Answering No leaves the file, the name and the items in place after one confirmation box.
    rig.supervision.ui.QueueAnswer(answer::kNo);
    Key(tree, Qt::Key_Delete);
    ASSERT_EQ(rig.supervision.ui.Boxes().size(), 1u);
    EXPECT_EQ(rig.supervision.ui.Boxes()[0].text, "Are you sure you want to delete 'west'?");
    EXPECT_EQ(rig.supervision.ui.Boxes()[0].style, mb::kYesNo | mb::kIconExclamation);
    EXPECT_TRUE(fs::exists(File("west")));
    EXPECT_EQ(Layouts(tree), (std::vector<std::string>{"east", "west"}));

    rig.supervision.ui.QueueAnswer(answer::kYes);
    Key(tree, Qt::Key_Delete);
    EXPECT_FALSE(fs::exists(File("west")));
    EXPECT_EQ(rig.layouts.Name(2), "");
    EXPECT_EQ(rig.layouts.FindGraphicLayout(2), nullptr);
    EXPECT_EQ(Layouts(tree), std::vector<std::string>{"east"});
    EXPECT_EQ(Layouts(otherTree), std::vector<std::string>{"east"});
    // The frame shows the default layout in place of the deleted one.
    EXPECT_EQ(tree->currentItem(), tree->GraphicalUsageItem());
    EXPECT_EQ(frame->Kind(), ViewKind::GraphicalUsage);

    // The freed slot is the next new layout's.
    frame->RouteCommand(cmd::kNewLayout);
    EXPECT_EQ(rig.layouts.Name(2), "view1");
    // The frame shows the new layout, whose view wrote its missing file empty.
    EXPECT_EQ(frame->Kind(), ViewKind::GraphicalUsage);
    EXPECT_TRUE(fs::exists(File("view1")));

    // Without its file a layout stays; without the confirmation setting nobody is asked.
    rig.supervision.settings.Modify([](AppSettings& s) { s.ConfirmFileDeletes = false; });
    fs::remove(File("view1"));
    Key(tree, Qt::Key_Delete);
    EXPECT_EQ(rig.layouts.Name(2), "view1");
    Select(1);
    Key(tree, Qt::Key_Delete);
    EXPECT_FALSE(fs::exists(File("east")));
    EXPECT_EQ(Layouts(otherTree), std::vector<std::string>{"view1"});
    EXPECT_EQ(rig.supervision.ui.Boxes().size(), 2u);
    // Nothing for the default layout.
    tree->setCurrentItem(tree->GraphicalUsageItem());
    // Delete on the default layout removes nothing.
    Key(tree, Qt::Key_Delete);
    EXPECT_NE(tree->GraphicalUsageItem(), nullptr);
}

TEST_F(AllTreeViewLayouts, LayoutCommandsAreOfferedByTheSettingsAndTheSelection) {
    // A command counts as offered only if the frame answers the update and enables it.
    const auto ui = [&](int id) {
        const auto state = frame->RouteCommandUpdate(id);
        return state.has_value() && state->enabled;
    };
    EXPECT_TRUE(ui(cmd::kNewLayout));
    EXPECT_FALSE(ui(cmd::kDeleteLayout));  // "All Requests"
    EXPECT_FALSE(ui(cmd::kRenameLayout));
    tree->setCurrentItem(tree->GraphicalUsageItem());
    EXPECT_FALSE(ui(cmd::kDeleteLayout));
    EXPECT_FALSE(ui(cmd::kRenameLayout));
    Select(1);
    EXPECT_TRUE(ui(cmd::kDeleteLayout));
    EXPECT_TRUE(ui(cmd::kRenameLayout));
    // Turning file operations off withdraws New and Delete but not Rename, and the routed New
    // command no longer adds a name.
    rig.supervision.settings.Modify([](AppSettings& s) { s.AllowFileOperations = false; });
    EXPECT_FALSE(ui(cmd::kNewLayout));
    EXPECT_FALSE(ui(cmd::kDeleteLayout));
    EXPECT_TRUE(ui(cmd::kRenameLayout));
    frame->RouteCommand(cmd::kNewLayout);
    EXPECT_EQ(rig.layouts.NameCount(), 3);
    // Turning edit operations off withdraws Rename too, and routing it opens no editor.
    rig.supervision.settings.Modify([](AppSettings& s) { s.AllowEditOperations = false; });
    EXPECT_FALSE(ui(cmd::kRenameLayout));
    frame->RouteCommand(cmd::kRenameLayout);
    EXPECT_EQ(tree->viewport()->findChild<QLineEdit*>(), nullptr);
}

TEST(AllTreeView, FollowsTheIntercomsAndTheAlarmIndicationOfTheDocument) {
    ViewsRig rig(NamedNetwork());
    CChildFrame* frame = rig.OpenFrame(ViewKind::Requests);
    CAllTreeView* tree = TreeOf(frame);
    EXPECT_EQ(Children(tree->IntercomsItem()), (std::vector<std::string>{"Beta", "echo", "Zeta"}));

    // The nameless matrix gets a name: a new item, sorted, with its children.
    rig.supervision.model.SetMatrixName(3, "Dock");
    ASSERT_TRUE(rig.supervision.TickUntil([&] { return Item(tree, ViewKind::TrunkSummary, 4); }));
    EXPECT_EQ(Children(tree->IntercomsItem()),
              (std::vector<std::string>{"Beta", "Dock", "echo", "Zeta"}));
    EXPECT_EQ(Children(Item(tree, ViewKind::TrunkSummary, 4)),
              (std::vector<std::string>{"Alphas", "Requests", "Trunks"}));
    // A new name sorts again; an intercom that loses its name leaves, and the frame that
    // shows one of its views stays as it is.
    tree->setCurrentItem(Item(tree, ViewKind::Trunks, 2));
    ASSERT_EQ(frame->Kind(), ViewKind::Trunks);
    rig.supervision.model.SetMatrixName(0, "Aard");
    // Matrix 0 is renamed, so it sorts again as "Aard", while matrix 1's intercom leaves. The
    // selection falls back to the Intercoms item, and the frame stays on Trunks.
    rig.supervision.model.SetMatrixName(1, "");
    ASSERT_TRUE(rig.supervision.TickUntil([&] {
        return Children(tree->IntercomsItem()) == std::vector<std::string>{"Aard", "Beta", "Dock"};
    }));
    EXPECT_EQ(Children(Item(tree, ViewKind::TrunkSummary, 1)),
              (std::vector<std::string>{"Alphas", "Requests", "Trunks"}));
    EXPECT_EQ(frame->Kind(), ViewKind::Trunks);
    EXPECT_EQ(tree->currentItem(), tree->IntercomsItem());
    EXPECT_TRUE(tree->IntercomsItem()->font(0).bold());

    // Opening the alarms clears the indication; a lost matrix raises it again. The item's icon
    // is its image's.
    const auto shows = [&](int image) {
        const QTreeWidgetItem* item = tree->AlarmsItem();
        const QPixmap& expected = rig.resources.ImageList().at(static_cast<size_t>(image));
        return item->data(0, CAllTreeView::kImageRole).toInt() == image &&
               item->icon(0).pixmap(expected.size()).toImage() == expected.toImage();
    };
    // Opening the alarms in this frame marks them seen.
    frame->SetViewKind(ViewKind::Alarms, nullptr);
    EXPECT_TRUE(shows(treeimage::kAlarms));
    // The lost matrix raises a new alarm, and the tree shows the unseen image once ticks deliver
    // it.
    rig.supervision.model.SetCommStatus(2, 0x05);
    ASSERT_TRUE(rig.supervision.TickUntil([&] { return shows(treeimage::kUnseenAlarms); }));
}

TEST(AllTreeView, TheIntercomsItemComesWithTheFirstIntercom) {
    ViewsRig rig(testing::BuildFakeNetwork(0, 0));
    CAllTreeView* tree = TreeOf(rig.OpenFrame(ViewKind::Requests));
    // With no intercoms, the tree has no Intercoms item, only the four "all" items under the root.
    EXPECT_EQ(tree->IntercomsItem(), nullptr);
    EXPECT_EQ(
        Children(tree->RootItem()),
        (std::vector<std::string>{"All Alphas", "All Requests", "All Trunks", "Trunk Conflicts"}));
    // A name the controller gives a matrix makes its row.
    ASSERT_TRUE(rig.doc->AddAlpha(5, 7, 0, "Solo", 0, Numbering::OneBased));
    ASSERT_TRUE(rig.supervision.TickUntil([&] { return tree->IntercomsItem() != nullptr; }));
    EXPECT_EQ(tree->RootItem()->child(0), tree->IntercomsItem());
    EXPECT_EQ(Children(tree->IntercomsItem()), std::vector<std::string>{"Solo"});
    EXPECT_NE(Item(tree, ViewKind::Trunks, 5), nullptr);
}

TEST(AllTreeView, TheWidthIsSavedOnceResizingPauses) {
    ViewsRig rig(NamedNetwork());
    CChildFrame* frame = rig.OpenFrame(ViewKind::Requests);
    CAllTreeView* tree = TreeOf(frame);
    auto* outer = qobject_cast<QSplitter*>(tree->parentWidget());
    ASSERT_NE(outer, nullptr);
    const QList<int> sizes = outer->sizes();
    // Setting the outer splitter gives the tree 233 pixels and the rest to the other side.
    outer->setSizes({233, sizes[0] + sizes[1] - 233});
    // The width is written to the profile only after resizing pauses, so events are processed
    // until the stored value matches.
    ASSERT_TRUE(testing::ProcessEventsUntil([&] {
        return rig.supervision.profile.GetProfileInt("Preferences", "TreeViewWidth", 0) ==
               tree->width();
    }));
    EXPECT_EQ(tree->width(), 233);
}

TEST(AllTreeView, ScreenshotOfAFrameWithTheTreeAndTheIntercomList) {
    ViewsRig rig(testing::BuildFakeNetwork(40, 400));
    SaveLayoutFiles(rig, {{"North Region", "n"}, {"Studio Core", "s"}, {"Overview", "o"}});
    CChildFrame* frame = rig.OpenFrame(ViewKind::Requests);
    CAllTreeView* tree = TreeOf(frame);
    frame->showMaximized();
    QCoreApplication::processEvents();
    // Selecting the Intercoms item switches the frame while it is maximized and shown, and the
    // third intercom's children are expanded for the screenshot.
    tree->setCurrentItem(tree->IntercomsItem());
    tree->IntercomsItem()->setExpanded(true);
    tree->IntercomsItem()->child(2)->setExpanded(true);
    ASSERT_EQ(frame->Kind(), ViewKind::Intercoms);
    ASSERT_EQ(tree->IntercomsItem()->childCount(), 40);
    // A frame switched while it is shown gives the form its height and the list the rest.
    EXPECT_LE(frame->FormView()->height(), CChildFrame::kDefaultFormHeight);
    EXPECT_GT(frame->ListView()->height(), 2 * CChildFrame::kDefaultFormHeight);
    tree->scrollToTop();
    rig.Screenshot("view-tree.png");
}

}  // namespace
}  // namespace corvane
