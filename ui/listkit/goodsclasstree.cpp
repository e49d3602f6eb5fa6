/*
 * Reads the goods classes as flat rows and turns them into a tree whose items carry key, code and
 * cid in data roles, from which the selected* readers answer. load comes first, because it
 * remembers the database that reload uses; both rebuild all items through fill, so item pointers
 * do not survive them and a selection is carried over by key. Marking and name editing follow the
 * current item, and a finished rename is only signalled.
 */
#include "ui/listkit/goodsclasstree.h"

#include "foundation/db/dbo.h"

#include <QBrush>
#include <QFont>
#include <QHeaderView>
#include <QMultiHash>
#include <QSet>
#include <QStyle>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <utility>

namespace tarv::ui {

using foundation::Db;

namespace {

// Counted up from Qt::UserRole, so these values stay clear of the roles Qt uses for text, font and
// colour.
enum Role { KeyRole = Qt::UserRole, SnRole, CidRole };

} // namespace

QList<GoodsClassNode> loadGoodsClasses(Db& db)
{
    QList<GoodsClassNode> nodes;
    foundation::RowSet rs = foundation::openSelect(
        db, QStringLiteral("select gc_key, gc_pid, gc_name, gc_sn, gc_cid from qvd_goodsclass order by gc_key"));
    while (rs.next())
        nodes.append({int(rs.integer(QStringLiteral("gc_key"))), int(rs.integer(QStringLiteral("gc_pid"))),
                      rs.text(QStringLiteral("gc_name")), rs.text(QStringLiteral("gc_sn")),
                      int(rs.integer(QStringLiteral("gc_cid")))});
    return nodes;
}

GoodsClassTree::GoodsClassTree(QWidget* parent)
    : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderLabels({QStringLiteral("商品类别")});
    header()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFocusPolicy(Qt::StrongFocus);
}

void GoodsClassTree::load(Db& db)
{
    // Only the address is kept, so the Db must outlive every later reload.
    db_ = &db;
    fill(loadGoodsClasses(db));
    if (topLevelItemCount() > 0) setCurrentItem(topLevelItem(0));
}

void GoodsClassTree::reload()
{
    if (!db_) return;
    // Taken before fill, which destroys the items the key is read from.
    const int key = selectedKey();
    fill(loadGoodsClasses(*db_));
    if (!selectKey(key) && topLevelItemCount() > 0) setCurrentItem(topLevelItem(0));
}

void GoodsClassTree::markSelection()
{
    // A second call would connect the signal twice.
    if (marking_) return;
    marking_ = true;
    connect(this, &QTreeWidget::currentItemChanged, this, [this] { paintMarked(currentItem()); });
    // The signal reports changes only, so the class already selected is painted here.
    paintMarked(currentItem());
}

void GoodsClassTree::selectFirstLeaf()
{
    const QIcon leaf = style()->standardIcon(QStyle::SP_FileIcon);
    QTreeWidgetItem* first = nullptr;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if ((*it)->childCount() > 0) continue;
        (*it)->setIcon(0, leaf);
        // The iterator goes depth first from the top, so this is the uppermost leaf on display.
        if (!first) first = *it;
    }
    if (first) setCurrentItem(first);
    if (marking_) paintMarked(currentItem());
}

void GoodsClassTree::paintMarked(QTreeWidgetItem* item)
{
    if (marked_ && marked_ != item) {
        QFont f = marked_->font(0);
        f.setBold(false);
        marked_->setFont(0, f);
        // An empty brush gives the text its default colour back.
        marked_->setForeground(0, QBrush());
    }
    marked_ = item;
    if (!item) return;
    QFont f = item->font(0);
    f.setBold(true);
    item->setFont(0, f);
    item->setForeground(0, QBrush(Qt::red));
}

void GoodsClassTree::fill(const QList<GoodsClassNode>& nodes)
{
    // Left set, marked_ would make the next paintMarked restyle a deleted item.
    marked_ = nullptr; // the items go now
    clear();
    QSet<int> keys;
    for (const GoodsClassNode& n : nodes) keys.insert(n.key);
    QMultiHash<int, const GoodsClassNode*> children;
    QList<const GoodsClassNode*> tops;
    for (const GoodsClassNode& n : nodes) {
        // A row that names itself as parent also goes to the top: key 7 with pid 7 would otherwise
        // be its own child and never be reached. The hash and lists point into `nodes`, which must
        // stay unchanged until the end of the method.
        if (n.pid != n.key && keys.contains(n.pid))
            children.insert(n.pid, &n);
        else
            tops.append(&n);
    }

    const auto makeItem = [](const GoodsClassNode& n) {
        auto* item = new QTreeWidgetItem(QStringList{n.name});
        item->setData(0, KeyRole, n.key);
        item->setData(0, SnRole, n.sn);
        item->setData(0, CidRole, n.cid);
        return item;
    };
    // Walked from the tops, so a node is placed once and a circle of parents cannot recurse.
    QList<std::pair<const GoodsClassNode*, QTreeWidgetItem*>> pending;
    for (const GoodsClassNode* n : tops) {
        QTreeWidgetItem* item = makeItem(*n);
        addTopLevelItem(item);
        pending.append({n, item});
    }
    // Level by level: for keys 1 (pid 0), 2 (pid 1), 3 (pid 2) and 4 (pid 1), item 1 takes 2 and
    // 4, then 2 takes 3. Rows 8 and 9 naming each other as parent never enter the queue.
    while (!pending.isEmpty()) {
        const auto [node, item] = pending.takeFirst();
        QList<const GoodsClassNode*> kids = children.values(node->key);
        // QMultiHash promises no key order among its values, so siblings are sorted here.
        std::sort(kids.begin(), kids.end(), [](auto* a, auto* b) { return a->key < b->key; });
        for (const GoodsClassNode* k : kids) {
            QTreeWidgetItem* child = makeItem(*k);
            item->addChild(child);
            pending.append({k, child});
        }
    }
    expandAll();
}

QString GoodsClassTree::selectedSn() const
{
    const QTreeWidgetItem* item = currentItem();
    return item ? item->data(0, SnRole).toString() : QString();
}

int GoodsClassTree::selectedKey() const
{
    const QTreeWidgetItem* item = currentItem();
    return item ? item->data(0, KeyRole).toInt() : -1;
}

int GoodsClassTree::selectedCid() const
{
    const QTreeWidgetItem* item = currentItem();
    return item ? item->data(0, CidRole).toInt() : 0;
}

QString GoodsClassTree::selectedName() const
{
    const QTreeWidgetItem* item = currentItem();
    return item ? item->text(0) : QString();
}

QTreeWidgetItem* GoodsClassTree::itemOfKey(int key) const
{
    // The iterator accepts only a non-const tree, hence the cast; the search changes nothing.
    for (QTreeWidgetItemIterator it(const_cast<GoodsClassTree*>(this)); *it; ++it)
        if ((*it)->data(0, KeyRole).toInt() == key) return *it;
    return nullptr;
}

bool GoodsClassTree::selectKey(int key)
{
    QTreeWidgetItem* item = itemOfKey(key);
    if (!item) return false;
    setCurrentItem(item);
    return true;
}

bool GoodsClassTree::selectAndExpand(int key)
{
    QTreeWidgetItem* item = itemOfKey(key);
    if (!item) return false;
    // Climbs to the top-level item, as a node shows only when all its ancestors are open.
    for (QTreeWidgetItem* up = item; up; up = up->parent()) up->setExpanded(true);
    setCurrentItem(item);
    scrollToItem(item);
    return true;
}

void GoodsClassTree::editSelectedName()
{
    QTreeWidgetItem* item = currentItem();
    if (!item) return;
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // Key and old name are noted before the editor opens, because closeEditor compares against
    // them.
    editKey_ = item->data(0, KeyRole).toInt();
    nameBeforeEdit_ = item->text(0);
    scrollToItem(item);
    editItem(item, 0);
}

void GoodsClassTree::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTreeWidget::closeEditor(editor, hint);
    // Resetting the key lets one edit report at most once. The item is looked up again by key,
    // since a reload during the edit would have replaced it.
    const int key = std::exchange(editKey_, -1);
    QTreeWidgetItem* item = key == -1 ? nullptr : itemOfKey(key);
    if (!item) return;
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    // Escape leaves the old text, so nothing is sent. The signal comes last, after the final use
    // of the item, so a handler may reload the tree.
    if (item->text(0) != nameBeforeEdit_) emit nameEdited(key, item->text(0));
}

} // namespace tarv::ui
