#pragma once
// The class move dialog of the goods list window: puts the class current there under, after or
// before the class chosen in the dialog's own tree.

#include "shell/shell.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidgetItem;

namespace tarv::ui {
class GoodsClassTree;
}

namespace tarv::masterdata {

class TF_Spxxgl_Move : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Move(const shell::FormContext& context);

    // Shows the dialog modally for the class of sourceKey (never the root); true when the class
    // was moved, after which the opener reloads its tree and goods.
    bool moveClass(int sourceKey);

    void selectNode(QTreeWidgetItem* item);
    void btnOKClick();
    void btnExitClick();

    QLabel* labSource = nullptr;
    ui::GoodsClassTree* tvClass = nullptr;
    QLabel* labTarget = nullptr;
    QComboBox* comMove = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

private:
    foundation::Db& db_;
    int sourceKey_ = -1;
    int targetKey_ = -1; // none clicked since the dialog opened
    bool loading_ = false;
    bool moved_ = false;
};

} // namespace tarv::masterdata
