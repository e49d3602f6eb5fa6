#include "shell/modidate.h"

#include "foundation/documents/datechange.h"
#include "shell/fields_p.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::shell {

namespace {

const std::vector<ui::FormAction<TF_ModiDate>> modiDateActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &TF_ModiDate::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_ModiDate::btnExitClick},
};


} // namespace

std::optional<ModiDateResult> takeModiDateResult(foundation::Db& db, foundation::Session& s, const QString& documentNumber,
                                                 const QString& shownNumber, const QString& shownDate)
{
    const bool saved = s.formCallerKind == QLatin1String("1");
    s.formCallerKind.clear();
    if (!saved) return std::nullopt;
    return ModiDateResult{foundation::numberStillFree(db, s, shownNumber, shownDate, documentNumber), shownDate};
}

std::optional<ModiDateResult> changeDocumentDate(FormRegistry& forms, foundation::Db& db, foundation::Session& s,
                                                 const QString& number, const QString& date)
{
    auto* dialog = forms.form<TF_ModiDate>(QStringLiteral("TF_ModiDate"));
    if (!dialog) return std::nullopt;
    dialog->setDocument(number, date);
    ui::execModal(*dialog);
    return takeModiDateResult(db, s, number, dialog->gldjh->text(), dialog->dateCg->date().toString(dateFormat));
}

TF_ModiDate::TF_ModiDate(const FormContext& c)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session)
{
    setObjectName(QStringLiteral("TF_ModiDate"));
    setWindowTitle(QStringLiteral("修改开单日期"));

    gldjh = new QLabel(this);
    gldjh->setObjectName(QStringLiteral("gldjh"));
    gldjh->setStyleSheet(QStringLiteral("color: red;"));
    dateCg = new ui::DateEdit(this);
    dateCg->setObjectName(QStringLiteral("dateCg"));
    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("单号："), this), 0, 0);
    fields->addWidget(gldjh, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("开单日期："), this), 1, 0);
    fields->addWidget(dateCg, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));

    connect(dateCg, &QDateEdit::dateChanged, this, &TF_ModiDate::dateCgChange);
    actions_ = new ui::FormActions(*this, modiDateActions);
}

void TF_ModiDate::setDocument(const QString& number, const QString& date)
{
    s_.formCallerKind.clear();
    loading_ = true;
    gldjh->setText(number);
    // A date with its time still shows its day; no date at all shows today rather than the last
    // document's.
    const QDate day = QDate::fromString(date.left(10), dateFormat);
    dateCg->setDate(day.isValid() ? day : s_.clock.date());
    loading_ = false;
    FormActivate();
}

void TF_ModiDate::FormActivate()
{
    rememberedDate_ = dateCg->date().toString(dateFormat);
    rememberedNumber_ = gldjh->text();
}

void TF_ModiDate::dateCgChange(const QDate& date)
{
    if (loading_) return;
    ui::MessagePrompter ask;
    const foundation::DateChangeStep step = foundation::dateChangeStep(
        db_, ask,
        {.rememberedDate = rememberedDate_, .rememberedNumber = rememberedNumber_, .shownNumber = gldjh->text(),
         .chosenDate = date.toString(dateFormat), .today = s_.clock.today()});
    if (step.restoreDate) {
        // Back on the remembered date the next change shows the remembered number again.
        dateCg->setDate(QDate::fromString(rememberedDate_, dateFormat));
        return;
    }
    gldjh->setText(step.number);
}

void TF_ModiDate::btnSaveClick()
{
    s_.formCallerKind = QStringLiteral("1");
    accept();
}

void TF_ModiDate::btnExitClick()
{
    reject();
}

} // namespace tarv::shell
