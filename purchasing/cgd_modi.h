#pragma once
// The header of a pending purchase order: its date (and with it its number), supplier, receiving
// warehouse and handling employee. Opened by the order window's pending tab on the selected order;
// the window refreshes its lists and renews the number of its new order afterwards.

#include "shell/shell.h"

#include <QDialog>

class QComboBox;
class QDate;
class QDateEdit;
class QLabel;
class QPushButton;

namespace tarv::ui {
class FormActions;
}

namespace tarv::purchasing {

class TF_Cgd_Modi : public QDialog {
    Q_OBJECT
public:
    explicit TF_Cgd_Modi(const shell::FormContext& c);

    // Edits the header of the pending order; the number it carries afterwards, empty when not saved.
    QString editHeader(const QString& number);

    void btnSaveClick();
    void btnExitClick();

    QLabel* gldjh = nullptr;
    QDateEdit* dateCg = nullptr;
    QComboBox* comCk2 = nullptr;
    QComboBox* comGhs = nullptr;
    QComboBox* comUser = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

private:
    bool load(const QString& number);
    void dateChanged(const QDate& date);

    foundation::Db& db_;
    foundation::Session& s_;
    ui::FormActions* actions_ = nullptr;
    QString loadedNumber_;
    QString loadedDate_;
    QString loadedStaff_;
    QString saved_;
    bool loading_ = false;
};

} // namespace tarv::purchasing
