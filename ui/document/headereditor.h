#pragma once
// The header of a pending document: its date, and with it its number, and whichever of party,
// warehouse, handling employee, invoice and charges the form has. Its number holds the date, so
// a new date proposes the number the document would get on it, and the remembered number comes
// back with the remembered date.
//
// A form that writes the change saves it itself (changePendingHeader) and returns the number the
// document carries afterwards; its caller refreshes its lists and renews its own new number:
//
//     const ui::HeaderEditorShape orderShape{.formName = "TF_Cgd_Modi", .party = "供货商名称：", ...};
//     const QString number = editor.edit(*foundation::findKind("CD"), shownNumber);
//
// The date-only form hands the date and number back to its opener, which applies them to its
// header and lines (showDocument, then the opener reads gldjh and dateCg after a save).

#include "ui/formkit.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDate;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarv::foundation {
class Db;
struct Session;
struct DocumentKind;
struct PendingHeaderChange;
}

namespace tarv::ui {

class CurrencyEdit;
class FormActions;

// Which boxes the form has besides the date; a caption left nullptr means no box. The invoice and
// charge boxes show only on kinds whose header has those columns.
struct HeaderEditorShape {
    const char* formName;
    const char* warehouse = nullptr; // "进货仓库："
    const char* party = nullptr;     // "供货商名称：", the kind's party side decides the list
    const char* staff = nullptr;     // "经办人："
    const char* staffFlag = nullptr; // fillStaffCombo's flag column: "u_cg"
    bool invoice = false;            // number and amount, while invoiceEnabled
    bool charges = false;            // freight, packing and who pays, while waybillPrintEnabled
    // Saves through changePendingHeader; else the save only hands the date and number back.
    bool writes = false;
    bool enterMovesOn = true;
    const char* partyBox = "comGhs"; // the party box's object name: a customer's form calls it "comKh"
    // Every goods must have a stock row in the chosen warehouse, even where the kind's audit does
    // not check the stock (a customer return, a sales order).
    bool stockRowsOfEveryKind = false;
};

class HeaderEditor : public FormDialog {
    Q_OBJECT
public:
    HeaderEditor(foundation::Db& db, foundation::Session& s, const HeaderEditorShape& shape, QWidget* parent = nullptr);
    ~HeaderEditor() override;

    // Edits the header of the kind's pending document; the number it carries afterwards, empty
    // when not saved.
    QString edit(const foundation::DocumentKind& kind, const QString& number);
    // Shows the number and the date (its day; today when it has none) and remembers both.
    void showDocument(const QString& number, const QString& date);

    void FormActivate() override;
    void dateCgChange(const QDate& date);
    void btnSaveClick();
    void btnExitClick();

    QLabel* gldjh = nullptr;
    QDateEdit* dateCg = nullptr;
    QComboBox* comCk2 = nullptr;
    QComboBox* comGhs = nullptr; // the party, a customer too
    QComboBox* comUser = nullptr;
    QLabel* labYf = nullptr;
    CurrencyEdit* tyf = nullptr;
    QLabel* labBzf = nullptr;
    CurrencyEdit* tbzf = nullptr;
    QCheckBox* chkYf = nullptr;
    QLabel* labFpno = nullptr;
    QLineEdit* tfpno = nullptr;
    QLabel* labFpje = nullptr;
    CurrencyEdit* tfpje = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    // The date-only form's save, before the dialog closes.
    virtual void handOver() {}
    foundation::Session& session() const { return s_; }

private:
    // False when no header carries the number.
    bool load(const QString& number);
    // The goods must have a stock row in the warehouse, and those that leave it at the audit must
    // be there; true when the change may be saved.
    bool warehouseKeepsTheGoods(const QString& warehouse);

    foundation::Db& db_;
    foundation::Session& s_;
    const HeaderEditorShape& shape_;
    FormActions* actions_ = nullptr;
    const foundation::DocumentKind* kind_ = nullptr;
    std::unique_ptr<foundation::PendingHeaderChange> loaded_; // the header as it was
    QString rememberedDate_;
    QString rememberedNumber_;
    QString saved_;
    bool loading_ = false;
};

} // namespace tarv::ui
