#pragma once
// The goods class tree of the goods lists and pickers, shown by key and parent key.

#include "foundation/db/connection.h"

#include <QList>
#include <QTreeWidget>

namespace tarv::ui {

struct GoodsClassNode {
    int key = 0; // gc_key
    int pid = 0; // gc_pid; 0 for the root "所有类别"
    QString name; // gc_name
    QString sn;   // gc_sn, the hierarchical code; empty for the root
    int cid = 0;  // gc_cid
};

// Every row of qvd_goodsclass, by gc_key.
QList<GoodsClassNode> loadGoodsClasses(foundation::Db& db);

// One column, all nodes expanded. A node whose parent is missing is shown at the top, beside
// the root; rows whose parents only lead round in a circle are left out.
class GoodsClassTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit GoodsClassTree(QWidget* parent = nullptr);

    // Fills the tree from the database and selects the root.
    void load(foundation::Db& db);
    // Reads the classes again from the database of the last load, keeping the selected class
    // selected when it is still there.
    void reload();

    // The selected class; empty, -1 and 0 when nothing is selected.
    QString selectedSn() const;
    int selectedKey() const;
    int selectedCid() const;
    QString selectedName() const;

    // Selects the class of that key; false when the tree has none.
    bool selectKey(int key);
    // Selects it, opens it and the classes above it, and scrolls it into view.
    bool selectAndExpand(int key);
    QTreeWidgetItem* itemOfKey(int key) const;

    // The pickers' look: the selected class bold and red, following the selection from now on.
    void markSelection();
    // Gives the leaves the leaf icon and selects the first of them.
    void selectFirstLeaf();

    // Edits the selected class's name in place; only then is a node editable. When the edit
    // ends with a changed text, nameEdited tells it; the tree itself stores nothing.
    void editSelectedName();

signals:
    void nameEdited(int key, const QString& name);

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void fill(const QList<GoodsClassNode>& nodes);
    void paintMarked(QTreeWidgetItem* item);
    foundation::Db* db_ = nullptr;
    bool marking_ = false;
    QTreeWidgetItem* marked_ = nullptr;
    int editKey_ = -1; // the class whose name is being edited
    QString nameBeforeEdit_;
};

} // namespace tarv::ui
