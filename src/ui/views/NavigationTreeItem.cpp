/*
 * Keeps a navigation tree item's view id, image index and icon in members and serves them through
 * data and setData for column 0. Every other column and role is left to QTreeWidgetItem, and items
 * sort by the tree's own text order.
 */
#include "ui/views/NavigationTreeItem.h"

#include "presentation/NavigationItems.h"

namespace corvane {

CNavigationTreeItem::CNavigationTreeItem(const QString& text, ViewId id, int image,
                                         const QIcon& icon)
    : QTreeWidgetItem(kType), id_(id), image_(image), icon_(icon) {
    setText(0, text);
}

QVariant CNavigationTreeItem::data(int column, int role) const {
    if (column == 0) {
        switch (role) {
            case kIdRole:
                return id_;
            case kImageRole:
                return image_;
            case Qt::DecorationRole:
                return icon_;
            default:
                break;
        }
    }
    return QTreeWidgetItem::data(column, role);
}

void CNavigationTreeItem::setData(int column, int role, const QVariant& value) {
    // The id is stored as an int taken from the variant. emitDataChanged lets the tree's views
    // repaint, as the base setData would.
    if (column == 0 && role == kIdRole) {
        id_ = value.toInt();
        emitDataChanged();
        return;
    }
    QVariant* member = nullptr;
    if (column == 0) {
        member = role == kImageRole ? &image_ : role == Qt::DecorationRole ? &icon_ : nullptr;
    }
    if (member == nullptr) {
        QTreeWidgetItem::setData(column, role, value);
        return;
    }
    *member = value;
    emitDataChanged();
}

bool CNavigationTreeItem::operator<(const QTreeWidgetItem& other) const {
    // Compares the column 0 texts with TreeTextLess instead of the base class's compare on the
    // sort column.
    return TreeTextLess(text(0).toStdString(), other.text(0).toStdString());
}

}  // namespace corvane
