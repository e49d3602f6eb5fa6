#pragma once
// The period settlement form: the date, the backup before, the summary rows of every run.

#include "foundation/db/dbo.h"
#include "shell/formregistry.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace tarv::ui {
class FormActions;
class Grid;
} // namespace tarv::ui

namespace tarv::shell {

// The backup the settlement takes first, in the program folder; the empty text, or the reason
// it failed. `path` receives the file written.
QString backupBeforeSettlement(const FormContext& c, QString& path);

class TF_Nzjs : public QDialog {
    Q_OBJECT
public:
    explicit TF_Nzjs(const FormContext& context);

    void FormActivate();
    void btn_OKClick();
    void btn_ExportClick();
    void btn_ExitClick();

    QDateEdit* dateJs = nullptr;
    QLabel* labDele = nullptr;
    QCheckBox* chkBackup = nullptr;
    QPushButton* btn_OK = nullptr;
    QPushButton* btn_Export = nullptr;
    QPushButton* btn_Exit = nullptr;
    ui::Grid* cxGrid1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void renewLine();
    void openList();

    FormContext c_;
    foundation::NamedQuery Q_Nj;
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::shell
