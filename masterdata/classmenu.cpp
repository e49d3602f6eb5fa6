/*
 * Gives a goods class tree its popup menu for creating, renaming and deleting classes, and carries
 * those changes to the database. The commands start from the tree's current item, and
 * updateActions reads that class afresh to decide what is enabled. Renaming has two halves:
 * renameClass opens the editor in the tree, and nameEdited stores the name when the tree reports
 * it. Creating and deleting reload the tree and then select by key; a refusal is shown as a
 * notice, and success is signalled to the owner.
 */
#include "masterdata/classmenu.h"

#include "masterdata/goodsclass.h"
#include "ui/listkit/goodsclasstree.h"
#include "ui/messages.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace tarv::masterdata {

namespace {

struct MenuCaptions {
    const char* create;
    const char* rename;
    const char* remove;
};
constexpr MenuCaptions listCaptions{"创建类别(&V)", "重命名(&W)", "删除类别(&X)"};
constexpr MenuCaptions dialogCaptions{"创建类别(&X)", "重命名(&Y)", "删除类别(&Z)"};

QAction* addAction(QMenu* menu, const char* name, const char* caption)
{
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

void showRefusal(const ClassOutcome& out)
{
    if (!out.message.isEmpty()) ui::msg().notice(out.message);
}

} // namespace

ClassCommands::ClassCommands(ui::GoodsClassTree* tree, foundation::Db& db, Captions captions, QWidget* parent)
    : QObject(parent), tree_(tree), db_(db), menu_(new QMenu(parent))
{
    const MenuCaptions& c = captions == Captions::List ? listCaptions : dialogCaptions;
    menu_->setObjectName(QStringLiteral("pmClass"));
    create_ = addAction(menu_, "mnuCreateClass", c.create);
    rename_ = addAction(menu_, "mnuRenameClass", c.rename);
    delete_ = addAction(menu_, "mnuDeleteClass", c.remove);
    connect(create_, &QAction::triggered, this, &ClassCommands::createClass);
    connect(rename_, &QAction::triggered, this, &ClassCommands::renameClass);
    connect(delete_, &QAction::triggered, this, &ClassCommands::deleteClass);
    connect(menu_, &QMenu::aboutToShow, this, &ClassCommands::updateActions);
    connect(tree_, &QTreeWidget::currentItemChanged, this, &ClassCommands::updateActions);
    connect(tree_, &ui::GoodsClassTree::nameEdited, this, &ClassCommands::nameEdited);
    // Mouse events arrive at the viewport and key events at the tree itself, so the filter is
    // needed on both.
    tree_->viewport()->installEventFilter(this);
    tree_->installEventFilter(this);
    updateActions();
}

// An action added with needsClass is enabled under the same rule as rename and delete.
void ClassCommands::addExtra(QAction* action, bool needsClass)
{
    menu_->addAction(action);
    if (needsClass) needClass_.append(action);
    updateActions();
}

void ClassCommands::updateActions()
{
    const bool any = tree_->currentItem() != nullptr;
    const auto current = any ? readGoodsClass(db_, tree_->selectedKey()) : std::nullopt;
    // A class with pid 0 is a top node and only allows creating below it; one with pid 5 can also
    // be renamed and deleted. A class no longer in the database counts as none.
    const bool aClass = current && current->pid != 0;
    create_->setEnabled(any);
    rename_->setEnabled(aClass);
    delete_->setEnabled(aClass);
    for (QAction* a : std::as_const(needClass_)) a->setEnabled(aClass);
}

bool ClassCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tree_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            // The menu acts on the class under the pointer, as the user sees it.
            if (QTreeWidgetItem* item = tree_->itemAt(mouse->position().toPoint())) tree_->setCurrentItem(item);
            // A click beside the items keeps the current class, and the menu then acts on that
            // one.
            menu_->popup(tree_->viewport()->mapToGlobal(mouse->position().toPoint()));
            return true;
        }
    } else if (watched == tree_ && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Menu) {
        // Opened from the keyboard there is no pointer position, so the menu appears at the lower
        // left corner of the current item.
        const QRect at = tree_->visualItemRect(tree_->currentItem());
        menu_->popup(tree_->viewport()->mapToGlobal(at.bottomLeft()));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ClassCommands::createClass()
{
    if (!tree_->currentItem()) return;
    const ClassOutcome out = createGoodsClass(db_, tree_->selectedKey());
    if (!out.ok) return showRefusal(out);
    tree_->reload();
    emit classesChanged();
    // The reload comes first so that the new node exists; it is then opened for naming at once.
    if (tree_->selectAndExpand(out.key)) tree_->editSelectedName();
}

void ClassCommands::renameClass()
{
    // The enabled state repeats the updateActions rule for calls that do not come from the menu.
    if (rename_->isEnabled() && tree_->currentItem()) tree_->editSelectedName();
}

// Works by the key it is given, since the current item may have changed by the time the edit ends.
void ClassCommands::nameEdited(int key, const QString& name)
{
    const ClassOutcome out = renameGoodsClassByName(db_, key, name);
    // An empty name was not taken: the node shows the stored one again.
    if (QTreeWidgetItem* item = tree_->itemOfKey(key); item && out.ok) item->setText(0, out.name);
    if (!out.ok) return showRefusal(out);
    emit classRenamed();
}

void ClassCommands::deleteClass()
{
    if (!tree_->currentItem()) return;
    const int key = tree_->selectedKey();
    // Read before the delete because its pid is needed afterwards: removing class 12 under 5
    // leaves 5 selected.
    const auto current = readGoodsClass(db_, key);
    if (!current) return;
    if (const ClassOutcome check = checkDeleteGoodsClass(db_, key); !check.ok) return showRefusal(check);
    if (!ui::msg().confirm(QStringLiteral("您确定要删除当前类别吗?"))) return;
    // Can still refuse after the earlier check, as the data may change while the question is open.
    const ClassOutcome out = deleteGoodsClass(db_, key);
    if (!out.ok) return showRefusal(out);
    tree_->reload();
    tree_->selectAndExpand(current->pid);
    emit classesChanged();
}

} // namespace tarv::masterdata
