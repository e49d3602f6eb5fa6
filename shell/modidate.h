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
#include "ui/document/headereditor.h"

#include <optional>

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

// The pending documents' header editor with the date alone; it writes nothing itself.
class TF_ModiDate : public ui::HeaderEditor {
    Q_OBJECT
public:
    explicit TF_ModiDate(const FormContext& c);

    // The opener's first step: formCallerKind cleared, the number and date shown and remembered.
    void setDocument(const QString& number, const QString& date);

protected:
    // "保存(F5)" tells the opener through formCallerKind '1'.
    void handOver() override;
};

} // namespace tarv::shell
