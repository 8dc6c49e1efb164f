#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>

namespace corvane::testing {

// Shown, the box keeps the size its contents need and its window asks for no minimise or
// maximise button.
inline ::testing::AssertionResult ShowsAsAFixedSizeBox(QDialog& box) {
    box.show();
    QCoreApplication::processEvents();
    const Qt::WindowFlags flags = box.windowFlags();
    if (box.minimumSize() != box.maximumSize()) {
        return ::testing::AssertionFailure() << "resizable";
    }
    if ((flags & Qt::CustomizeWindowHint) == 0 ||
        (flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) != 0) {
        return ::testing::AssertionFailure() << "window flags " << std::hex << flags.toInt();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace corvane::testing
