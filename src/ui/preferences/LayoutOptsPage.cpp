/*
 * Builds the "Graphical Layouts" page as one group of six check boxes, each registered under a
 * control id, and loads their states from a snapshot of the settings. Values() reads the boxes
 * back. OnApply writes those values into the settings, tells the document target when ApplyTo
 * reports it should, then saves and runs the base apply.
 */
#include "ui/preferences/LayoutOptsPage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "document/PreferenceTarget.h"
#include "preferences/PrefContext.h"
#include "preferences/PrefSheetLayout.h"
#include "settings/AppSettings.h"

namespace corvane {

CLayoutOptsPage::CLayoutOptsPage(PrefContext& context, QWidget* parent)
    : CVorlinPage(178, prefpage::kGraphicalLayouts, context, parent) {
    auto* group = Control(new QGroupBox("Graphical Layout Options", this), 1151);
    auto* boxes = new QVBoxLayout(group);
    // Registers each box under its id, lays it out and marks the page modified. It uses clicked,
    // which Qt emits only for user clicks, so the setChecked calls below do not mark the page
    // modified.
    auto add = [&](const char* text, int id) {
        auto* box = Control(new QCheckBox(text, group), id);
        boxes->addWidget(box);
        connect(box, &QCheckBox::clicked, this, [this] { SetModified(); });
        return box;
    };
    allowEdit_ = add(" Allow edit operations (Save, Rename, Edit...)", 1051);
    requireAllowChanges_ =
        add(" Require user to select Allow Changes in order to edit layouts", kRequireAllowChanges);
    allowFile_ = add(" Allow file operations (New, Save As, Delete)", 1050);
    confirmDeletes_ = add(" Confirm file delete operations", 1052);
    autoSave_ = add(" Automatically save layout when leaving view", 1055);
    autoHide_ = add(" Automatically hide empty trunk sets", 1053);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();

    // The values are read from a snapshot, so later changes to the shared settings do not reach
    // the boxes while the page is open.
    const auto v = LayoutOptsPageValues::FromSettings(context.settings.Snapshot());
    allowEdit_->setChecked(v.allowEditOperations);
    requireAllowChanges_->setChecked(v.requireAllowChanges);
    allowFile_->setChecked(v.allowFileOperations);
    confirmDeletes_->setChecked(v.confirmFileDeletes);
    autoSave_->setChecked(v.autoSaveLayouts);
    autoHide_->setChecked(v.autoHideEmptyTrunkSets);
}

LayoutOptsPageValues CLayoutOptsPage::Values() const {
    LayoutOptsPageValues v;
    v.allowEditOperations = allowEdit_->isChecked();
    v.requireAllowChanges = requireAllowChanges_->isChecked();
    v.allowFileOperations = allowFile_->isChecked();
    v.confirmFileDeletes = confirmDeletes_->isChecked();
    v.autoSaveLayouts = autoSave_->isChecked();
    v.autoHideEmptyTrunkSets = autoHide_->isChecked();
    return v;
}

bool CLayoutOptsPage::OnApply() {
    const LayoutOptsPageValues v = Values();
    bool tell = false;
    // tell takes ApplyTo's result inside the Modify callback. That result alone decides whether
    // the views get the layout-options hint; a null target skips the hint but not the save.
    Context().settings.Modify([&](AppSettings& s) { tell = v.ApplyTo(s); });
    if (tell && Context().target != nullptr) {
        // Views of the "default" layout repaint now, the others at their next repaint; every
        // graphical view clears its Allow changes when edit operations are off.
        Context().target->UpdateAllViews(kLayoutOptionsHint, 0);
    }
    // Runs whether or not anything changed.
    Context().SaveAll();
    return CVorlinPage::OnApply();
}

}  // namespace corvane
