/*
 * Saves one stock phrase, new or changed, after refusing empty and repeated text. The owner calls
 * setMode and then shows the dialog; FormActivate copies the stored text into the box, and
 * btnOKClick passes the box's text to savePhrase, whose outcome decides between a notice and
 * closing. After an accepted run savedSn() tells the owner which row to go to.
 */
#include "shell/djbz_add.h"

#include "foundation/db/dbo.h"
#include "foundation/services/oplog.h"
#include "foundation/services/serials.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/listkit/keybox.h"
#include "ui/messages.h"

#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::shell {

namespace {

const std::vector<ui::FormAction<TF_Djbz_Add>> djbzAddActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Djbz_Add::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Djbz_Add::btnExitClick},
};

} // namespace

PhraseSave savePhrase(foundation::Db& db, int mode, const QString& sn, const QString& text, QString* savedSn)
{
    using namespace foundation;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return PhraseSave::Empty;
    // Compared in the stored form, so "(急)" and "（急）" are one phrase.
    const QString stored = sanitizeText(trimmed);
    Transaction t(db);
    // Mode 2 leaves the phrase itself out: saving 急 unchanged under dj_sn 3 succeeds, while the
    // same text under dj_sn 5 makes it a duplicate. coalesce turns a NULL dj_sn into '', because
    // NULL<>'3' is not true and that row would escape the check.
    const bool taken = mode == 2
        ? !getScalar(db, QStringLiteral("SELECT id FROM qvd_djbz WHERE dj_name=? AND coalesce(dj_sn,'')<>? LIMIT 1"), {stored, sn}).isEmpty()
        : !getScalar(db, QStringLiteral("SELECT id FROM qvd_djbz WHERE dj_name=? LIMIT 1"), {stored}).isEmpty();
    if (taken) return PhraseSave::Duplicate;
    QString key = sn;
    if (mode == 1) {
        // The serial is drawn in the transaction that inserts the row, and only once the text has
        // passed the duplicate check.
        key = getNextSerial(db, QStringLiteral("qvd_djbz"), QStringLiteral("dj_sn"));
        execSql(db, QStringLiteral("INSERT INTO qvd_djbz (dj_sn, dj_name) VALUES (?, ?)"), {key, stored});
    } else {
        execSql(db, QStringLiteral("UPDATE qvd_djbz SET dj_name=? WHERE dj_sn=?"), {stored, sn});
    }
    t.commit();
    // Set only after the commit; a refusal leaves the caller's value as it was.
    if (savedSn) *savedSn = key;
    return PhraseSave::Saved;
}

TF_Djbz_Add::TF_Djbz_Add(const FormContext& context)
    : QDialog(context.parent), db_(context.db)
{
    setObjectName(QStringLiteral("TF_Djbz_Add"));
    setWindowTitle(QStringLiteral("增加常用备注信息"));
    tname = new ui::KeyBox(this);
    tname->setObjectName(QStringLiteral("tname"));
    tname->setMaxLength(32);
    btnOK = ui::actionButton("btnOK", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("内容："), tname);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));
    resize(360, 110);

    new ui::FormActions(*this, djbzAddActions);
}

// Only stores the values; they reach the title and the box at the next show.
void TF_Djbz_Add::setMode(int mode, const QString& sn, const QString& text)
{
    mode_ = mode;
    sn_ = sn;
    text_ = text;
}

void TF_Djbz_Add::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Djbz_Add::FormActivate()
{
    if (mode_ == 1) {
        setWindowTitle(QStringLiteral("增加常用备注信息"));
        tname->clear();
    } else {
        setWindowTitle(QStringLiteral("修改常用备注信息"));
        tname->setText(text_);
    }
    tname->setFocus();
}

void TF_Djbz_Add::btnOKClick()
{
    // Both refusals return with the dialog open and the typed text in place.
    switch (savePhrase(db_, mode_, sn_, tname->text(), &savedSn_)) {
    case PhraseSave::Empty:
        ui::msg().notice(QStringLiteral("备注信息必须填写！"));
        return;
    case PhraseSave::Duplicate:
        ui::msg().notice(QStringLiteral("备注信息不能重复！"));
        return;
    case PhraseSave::Saved:
        accept();
        return;
    }
}

void TF_Djbz_Add::btnExitClick()
{
    reject();
}

} // namespace tarv::shell
