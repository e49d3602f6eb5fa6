#pragma once
// The class tree that drops down under a list's class box: 确定 (or a double click, or Enter)
// takes the selected class, 退出 (or Esc) only hides it. The selected node is drawn bold in red.

#include <QFrame>

class QPushButton;

namespace tarv::foundation {
class Db;
}

namespace tarv::ui {

class GoodsClassTree;

class GoodsClassPanel : public QFrame {
    Q_OBJECT
public:
    explicit GoodsClassPanel(QWidget* parent);

    // Reads the classes again and selects the root.
    void reopen(foundation::Db& db);
    // Shows the panel under `box` (a control of the panel's parent) with the focus in the tree.
    void popUnder(QWidget* box);

    void btnOk2Click();
    void btnExit2Click();

    GoodsClassTree* DBTreeView = nullptr;
    QPushButton* btnOk2 = nullptr;
    QPushButton* btnExit2 = nullptr;

signals:
    void chosen();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace tarv::ui
