#pragma once
// The class tree that drops down under a list's class boxes: a click on a box (or Down in it)
// drops it under that box; 确定 (a double click, Enter) writes the selected class's name into the
// box and says chosen; 退出 (Esc) only hides it. The selected node is drawn bold in red.

#include <QFrame>

class QLineEdit;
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
    // A class box under the panel's parent that drops the panel.
    void attach(QLineEdit* box);
    // Shows the panel under `box` with the focus in the tree.
    void popUnder(QLineEdit* box);

    void btnOk2Click();
    void btnExit2Click();

    GoodsClassTree* DBTreeView = nullptr;
    QPushButton* btnOk2 = nullptr;
    QPushButton* btnExit2 = nullptr;

signals:
    void chosen(QLineEdit* box);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QLineEdit*> boxes_;
    QLineEdit* box_ = nullptr; // the box it dropped under
};

} // namespace tarv::ui
