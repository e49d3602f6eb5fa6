#pragma once
// The date change of a pending stock or lending document: the operator picks a new date and the
// dialog proposes the number the document would get on it. The opener applies the outcome to its
// header and lines itself.
//
//     s.formCallerKind.clear();
//     if (const auto moved = changeDocumentDate(c.forms, c.db, s, number, date)) {
//         // write moved->number and moved->date into the header, moved->number into the lines
//     }

#include "shell/formregistry.h"
#include "ui/formkit.h"

#include <optional>

class QDate;
class QDateEdit;
class QLabel;
class QPushButton;

namespace tarv::ui {
class FormActions;
}

namespace tarv::shell {

struct ModiDateResult {
    QString number;
    QString date; // "yyyy-MM-dd"
};

// The opener's last step: nullopt unless the dialog was saved (formCallerKind '1'); else the date
// and the number shown, renewed when another operator took that number meanwhile.
// `documentNumber` is the number the document had before. Clears formCallerKind.
std::optional<ModiDateResult> takeModiDateResult(foundation::Db& db, foundation::Session& s, const QString& documentNumber,
                                                 const QString& shownNumber, const QString& shownDate);

// The whole hand-over: the dialog from the registry shown on the document, then the result above.
std::optional<ModiDateResult> changeDocumentDate(FormRegistry& forms, foundation::Db& db, foundation::Session& s,
                                                 const QString& number, const QString& date);

class TF_ModiDate : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_ModiDate(const FormContext& c);

    // The opener's first step: formCallerKind cleared, the number and date shown and remembered.
    void setDocument(const QString& number, const QString& date);

    void FormActivate() override;
    void dateCgChange(const QDate& date);
    void btnSaveClick();
    void btnExitClick();

    QLabel* gldjh = nullptr;
    QDateEdit* dateCg = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    ui::FormActions* actions_ = nullptr;
    QString rememberedDate_;
    QString rememberedNumber_;
    bool loading_ = false;
};

} // namespace tarv::shell
