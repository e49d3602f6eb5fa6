#pragma once
// The header of a pending purchase receipt or return: its date (and with it its number), its
// warehouse, supplier and handling employee, its invoice and, for a receipt, its freight and
// packaging charges. Opened by the pending tabs on the selected document; the caller refreshes
// its lists and renews the number of its new document afterwards.

#include "shell/shell.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDate;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarv::foundation {
struct DocumentKind;
}

namespace tarv::ui {
class CurrencyEdit;
class FormActions;
}

namespace tarv::purchasing {

class TF_ModiDateJh : public QDialog {
    Q_OBJECT
public:
    explicit TF_ModiDateJh(const shell::FormContext& c);

    // Edits the header of the pending document; the number it carries afterwards, empty when not saved.
    QString editHeader(const QString& kindCode /* "cgjh" or "cgth" */, const QString& number);

    void btnSaveClick();
    void btnExitClick();

    QLabel* gldjh = nullptr;
    QDateEdit* dateCg = nullptr;
    QComboBox* comCk2 = nullptr;
    QComboBox* comGhs = nullptr;
    QComboBox* comUser = nullptr;
    QLabel* labYf = nullptr;
    ui::CurrencyEdit* tyf = nullptr;
    QLabel* labBzf = nullptr;
    ui::CurrencyEdit* tbzf = nullptr;
    QCheckBox* chkYf = nullptr;
    QLabel* labFpno = nullptr;
    QLineEdit* tfpno = nullptr;
    QLabel* labFpje = nullptr;
    ui::CurrencyEdit* tfpje = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

private:
    // False when no header carries the number.
    bool load(const QString& number);
    void dateChanged(const QDate& date);
    // The return's own refusals before its header changes; true when it may be saved.
    bool returnMaySave(const QString& warehouse);

    foundation::Db& db_;
    foundation::Session& s_;
    ui::FormActions* actions_ = nullptr;
    const foundation::DocumentKind* kind_ = nullptr;
    QString loadedNumber_;
    QString loadedDate_;
    QString loadedStaff_;
    QString saved_;
    bool loading_ = false;
};

} // namespace tarv::purchasing
