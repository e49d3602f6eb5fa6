#pragma once
// The print-template chooser: before a sales document or a purchase receipt prints, the user
// picks the variant (with or without prices). The choice goes straight into the session's
// template global on the click and holds until the settings are loaded again.

#include "shell/formregistry.h"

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

// What a printing form of sales documents ("spxs") or purchase receipts ("cgjh") calls before
// loading its template: with the kind's setting on (cs_cs010, cs_cs011) the chooser is shown, the
// one kept instance of `forms`. Returns the template to print, chosen or not.
QString choosePrintFormat(FormRegistry& forms, const QString& kind);

} // namespace tarv::shell
