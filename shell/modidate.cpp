/*
 * Runs the date change dialog and turns its outcome into a result for the opener. The dialog and
 * its opener talk through the session's formCallerKind: setDocument clears it, saving sets it to
 * '1', and takeModiDateResult reads and clears it. Nothing is written to the document here.
 */
#include "shell/modidate.h"

#include "foundation/documents/datechange.h"
#include "shell/fields_p.h"
#include "ui/modal.h"

#include <QDateEdit>
#include <QLabel>

namespace tarv::shell {

namespace {

const ui::HeaderEditorShape dateOnlyShape{.formName = "TF_ModiDate", .enterMovesOn = false};

} // namespace

std::optional<ModiDateResult> takeModiDateResult(foundation::Db& db, foundation::Session& s, const QString& documentNumber,
                                                 const QString& shownNumber, const QString& shownDate)
{
    // Read before the clearing below, which happens on both paths so that a leftover '1' cannot
    // pass for a save next time.
    const bool saved = s.formCallerKind == QLatin1String("1");
    s.formCallerKind.clear();
    if (!saved) return std::nullopt;
    return ModiDateResult{foundation::numberStillFree(db, s, shownNumber, shownDate, documentNumber), shownDate};
}

std::optional<ModiDateResult> changeDocumentDate(FormRegistry& forms, foundation::Db& db, foundation::Session& s,
                                                 const QString& number, const QString& date)
{
    auto* dialog = forms.form<TF_ModiDate>(QStringLiteral("TF_ModiDate"));
    // An unregistered dialog gives the same empty result as leaving without saving.
    if (!dialog) return std::nullopt;
    dialog->setDocument(number, date);
    ui::execModal(*dialog);
    return takeModiDateResult(db, s, number, dialog->gldjh->text(), dialog->dateCg->date().toString(dateFormat));
}

TF_ModiDate::TF_ModiDate(const FormContext& c)
    : ui::HeaderEditor(c.db, c.session, dateOnlyShape, c.parent)
{
}

void TF_ModiDate::setDocument(const QString& number, const QString& date)
{
    session().formCallerKind.clear();
    showDocument(number, date);
}

void TF_ModiDate::handOver()
{
    session().formCallerKind = QStringLiteral("1");
}

} // namespace tarv::shell
