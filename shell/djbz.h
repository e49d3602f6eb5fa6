#pragma once
// Document remarks: stock phrases (qvd_djbz) and the oldest remarks typed on purchase receipts,
// one of which the user hands back into the remark box of the document form that opened the
// dialog.
//
// A document form registers its remark box once under its caller code, and opens the dialog
// through openDocumentRemarks:
//
//     registerRemarkBox(QStringLiteral("jh"), tnote);           // in TF_Cgjh's constructor
//     openDocumentRemarks(context.forms, QStringLiteral("jh")); // its remark button

#include "shell/shell.h"

#include <QDialog>

class QPushButton;
class QTabWidget;

namespace tarv::ui {
class Grid;
}

namespace tarv::shell {

// Writes `text` into the box registered under `formCaller`; false, writing nothing, for a code
// without one.
bool handRemarkBack(const QString& formCaller, const QString& text);

class TF_Djbz : public QDialog {
    Q_OBJECT
public:
    explicit TF_Djbz(const FormContext& context);

    void FormActivate();
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnOKClick();
    void btnCancelClick();

    QTabWidget* cxPageControl1 = nullptr;
    QWidget* cxTabSheet1 = nullptr; // phrases
    QWidget* cxTabSheet2 = nullptr; // history
    ui::Grid* cxGrid1 = nullptr;
    ui::Grid* cxGrid2 = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void openPhrases(const QString& locateSn = {});
    bool hasPhrases() const;
    void editPhrase(int mode);

    foundation::Db& db_;
    foundation::Session& s_;
    FormRegistry& forms_;
    foundation::NamedQuery Q_Djbz;
    foundation::NamedQuery Q_DjbzLs;
};

} // namespace tarv::shell
