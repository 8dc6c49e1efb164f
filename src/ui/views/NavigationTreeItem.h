#pragma once

#include <QIcon>
#include <QTreeWidgetItem>
#include <QVariant>

#include "presentation/ViewId.h"

namespace corvane {

// An item of the navigation tree. Its view id, image and icon are members, not item data: a
// new frame makes thousands of items, and each role kept as item data costs every item
// allocations of its own. Intercom and layout items are the only siblings ever sorted, always
// among their own kind.
class CNavigationTreeItem final : public QTreeWidgetItem {
public:
    // Data of column 0 besides the text and the icon: the view id, and the image's place in
    // the shared image list.
    static constexpr int kIdRole = Qt::UserRole;
    static constexpr int kImageRole = Qt::UserRole + 1;

    // The item type these items carry.
    static constexpr int kType = QTreeWidgetItem::UserType;

    CNavigationTreeItem(const QString& text, ViewId id, int image, const QIcon& icon);

    // The view id, without going through a variant.
    ViewId Id() const { return id_; }

    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;
    bool operator<(const QTreeWidgetItem& other) const override;

private:
    ViewId id_;
    QVariant image_;
    QVariant icon_;
};

}  // namespace corvane
