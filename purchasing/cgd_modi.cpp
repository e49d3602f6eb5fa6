#include "purchasing/cgd_modi.h"

#include "foundation/db/dbo.h"
#include "foundation/db/record.h"
#include "foundation/documents/datechange.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/kinds.h"
#include "foundation/services/serials.h"
#include "purchasing/formparts_p.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/listkit/combos.h"
#include "ui/messages.h"
#include "ui/modal.h"
#include "ui/formkit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::purchasing {

namespace {

const std::vector<ui::FormAction<TF_Cgd_Modi>> modiActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &TF_Cgd_Modi::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Cgd_Modi::btnExitClick},
};

const foundation::DocumentKind& orderKind()
{
    return *foundation::findKind(QStringLiteral("CD"));
}

using ui::named;

} // namespace

TF_Cgd_Modi::TF_Cgd_Modi(const shell::FormContext& c)
    : QDialog(c.parent), db_(c.db), s_(c.session)
{
    setObjectName(QStringLiteral("TF_Cgd_Modi"));
    setWindowTitle(QStringLiteral("修改开单日期"));

    gldjh = named(new QLabel(this), "gldjh");
    gldjh->setStyleSheet(QStringLiteral("color: red;"));
    dateCg = named(new ui::DateEdit(this), "dateCg");
    comCk2 = named(new QComboBox(this), "comCk2");
    comGhs = named(new QComboBox(this), "comGhs");
    comUser = named(new QComboBox(this), "comUser");
    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("单号："), this), 0, 0);
    fields->addWidget(gldjh, 0, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("开单日期："), this), 1, 0);
    fields->addWidget(dateCg, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("进货仓库："), this), 1, 2);
    fields->addWidget(comCk2, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("供货商名称："), this), 2, 0);
    fields->addWidget(comGhs, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("经办人："), this), 2, 2);
    fields->addWidget(comUser, 2, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));

    connect(dateCg, &QDateEdit::dateChanged, this, &TF_Cgd_Modi::dateChanged);
    actions_ = new ui::FormActions(*this, modiActions);
    actions_->setEnterMovesOn(true);
}

QString TF_Cgd_Modi::editHeader(const QString& number)
{
    saved_.clear();
    if (!load(number)) return {};
    ui::execModal(*this);
    return saved_;
}

bool TF_Cgd_Modi::load(const QString& number)
{
    const foundation::Record h = foundation::readRecord(
        db_, QStringLiteral("SELECT gl_djh, j_jhrq, ghs_sn, ck_sn, u_sn FROM qvd_cgd WHERE gl_djh=? ORDER BY id LIMIT 1"), {number});
    if (h.isEmpty()) return false;

    loading_ = true;
    loadedNumber_ = h.text(QStringLiteral("gl_djh"));
    gldjh->setText(loadedNumber_);
    dateCg->setDate(QDate::fromString(h.text(QStringLiteral("j_jhrq")).left(10), QString::fromLatin1(dateFormat)));
    loadedDate_ = dateText(dateCg->date());

    if (ui::limitedToOperatorWarehouses(s_))
        ui::fillCodeComboWhere(*comCk2, db_, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("id"),
                               QStringLiteral("where ") + ui::operatorWarehousesCondition(QStringLiteral("ck_asn")), {}, {s_.operatorNo});
    else
        ui::fillCodeCombo(*comCk2, db_, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("id"), {});
    chooseCode(*comCk2, h.text(QStringLiteral("ck_sn")));
    ui::fillCodeComboWhere(*comGhs, db_, QStringLiteral("qvd_ghsxx"), QStringLiteral("ghs_name"), QStringLiteral("ghs_sn"), QStringLiteral("id"),
                           QStringLiteral("where ghs_forbid=0"), {});
    chooseCode(*comGhs, h.text(QStringLiteral("ghs_sn")));
    ui::fillStaffCombo(*comUser, db_, s_, QStringLiteral("u_cg"), {});
    loadedStaff_ = h.text(QStringLiteral("u_sn"));
    comUser->setCurrentIndex(comUser->findData(loadedStaff_));
    loading_ = false;
    return true;
}

void TF_Cgd_Modi::dateChanged(const QDate& date)
{
    if (loading_) return;
    const QString chosen = dateText(date), today = s_.clock.today();
    if (chosen == loadedDate_) {
        gldjh->setText(loadedNumber_);
        return;
    }
    if (chosen > today && !ui::msg().confirm(foundation::futureDateQuestion(chosen, today))) {
        const QSignalBlocker quiet(dateCg);
        dateCg->setDate(QDate::fromString(loadedDate_, QString::fromLatin1(dateFormat)));
        gldjh->setText(loadedNumber_);
        return;
    }
    // Over the lines, so that numbers held by orders still being entered are passed over too.
    gldjh->setText(foundation::getNextDocNo(db_, QStringLiteral("qvd_cgsp"), QStringLiteral("gl_djh"), QStringLiteral("CD"), chosen));
}

void TF_Cgd_Modi::btnSaveClick()
{
    foundation::PendingHeaderChange c;
    c.loadedNumber = loadedNumber_;
    c.loadedDate = loadedDate_;
    c.number = gldjh->text();
    c.date = dateText(dateCg->date());
    c.party = chosenCode(*comGhs);
    c.warehouse = chosenCode(*comCk2);
    // An employee who is no buyer (any more) is not listed: the order keeps him.
    c.staff = comUser->currentIndex() < 0 ? loadedStaff_ : chosenCode(*comUser);
    saved_ = foundation::changePendingHeader(db_, s_, orderKind(), c);
    if (saved_.isEmpty()) {
        ui::msg().notice(QString::fromUtf8(foundation::changedMeanwhileText));
        reject();
        return;
    }
    gldjh->setText(saved_);
    accept();
}

void TF_Cgd_Modi::btnExitClick()
{
    reject();
}

} // namespace tarv::purchasing
