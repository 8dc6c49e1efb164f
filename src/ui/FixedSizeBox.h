#pragma once

class QDialog;

namespace corvane {

// Makes a box of a fixed size, as the system's dialogs are: its layout holds it at the size its
// contents need, and the window offers no minimise or maximise button. Call once the box has
// its layout.
void MakeFixedSizeBox(QDialog& box);

}  // namespace corvane
