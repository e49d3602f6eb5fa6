#pragma once
// The print-template chooser: before a sales document or a purchase receipt prints, the user
// picks the variant (with or without prices). The choice goes straight into the session's
// template global on the click and holds until the settings are loaded again.

#include "shell/shell.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tarv::shell {

class TF_PrinSele : public QDialog {
    Q_OBJECT
public:
    explicit TF_PrinSele(const FormContext& context);

    void FormActivate();
    void rPrinClick(int radio); // 1 … 3
    void btnOKClick();
    void btnExitClick();

    QLabel* Label1 = nullptr;
    QRadioButton* rPrin1 = nullptr;
    QRadioButton* rPrin2 = nullptr;
    QRadioButton* rPrin3 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void check(QRadioButton* radio);

    foundation::Session& s_;
    QButtonGroup* radios_ = nullptr;
};

} // namespace tarv::shell
