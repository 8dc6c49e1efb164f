#include "ui/FixedSizeBox.h"

#include <QDialog>
#include <QLayout>

namespace corvane {

void MakeFixedSizeBox(QDialog& box) {
    // With the customised hints the window system shows only the buttons named here.
    box.setWindowFlags(
        (box.windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowFullscreenButtonHint)) |
        Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
        Qt::MSWindowsFixedSizeDialogHint);
    if (QLayout* layout = box.layout()) {
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }
}

}  // namespace corvane
