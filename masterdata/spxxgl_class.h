#pragma once
// 修改商品类别: the class the goods selected in the goods list are filed under next.

#include "shell/shell.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace tarv::ui {
class GoodsClassTree;
}

namespace tarv::masterdata {

class TF_Spxxgl_Class : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Class(const shell::FormContext& c);

    // The code of the class chosen for `selectedCount` goods; empty when none was.
    QString chooseClass(int selectedCount);

    void btnSaveClick();
    void btnExitClick();

    QLabel* labCount = nullptr;
    ui::GoodsClassTree* tvClass = nullptr;
    QLabel* labClass = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    QString chosen_;
};

} // namespace tarv::masterdata
