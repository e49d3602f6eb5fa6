#pragma once
// The class command menu of a goods class tree: create, rename and delete classes, plus the
// entries the goods list window adds. Opens on a right-click on the tree and from a button.

#include "foundation/db/connection.h"

#include <QList>
#include <QObject>

class QAction;
class QMenu;
class QWidget;

namespace tarv::ui {
class GoodsClassTree;
}

namespace tarv::masterdata {

class ClassCommands : public QObject {
    Q_OBJECT
public:
    // The goods list window's accelerators, or those of the goods dialogs' class panel.
    enum class Captions { List, Dialog };

    ClassCommands(ui::GoodsClassTree* tree, foundation::Db& db, Captions captions, QWidget* parent);

    // The right-click menu, also for a button: menuButton->setMenu(commands->menu()).
    QMenu* menu() const { return menu_; }
    // Appends an entry of the window's own; one that needs a class is disabled on the root.
    void addExtra(QAction* action, bool needsClass = false);

    QAction* createAction() const { return create_; }
    QAction* renameAction() const { return rename_; }
    QAction* deleteAction() const { return delete_; }

    // Enables the entries for the tree's current class; done before the menu shows.
    void updateActions();

    void createClass();
    void renameClass();
    void deleteClass();

signals:
    void classesChanged(); // a class was created or deleted
    void classRenamed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void nameEdited(int key, const QString& name);

    ui::GoodsClassTree* tree_;
    foundation::Db& db_;
    QMenu* menu_;
    QAction* create_;
    QAction* rename_;
    QAction* delete_;
    QList<QAction*> needClass_;
};

} // namespace tarv::masterdata
