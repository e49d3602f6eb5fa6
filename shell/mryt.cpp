/*
 * Shows one tip at a time from qvd_mryt and remembers in that table which tip was shown last and
 * on what day. The free functions choose, step through and mark tips by SQL, and the dialog keeps
 * only the id on display. Each activation reloads the start-up switch and then shows a tip; the
 * paging buttons ask for the neighbour of the current id and go through the same showTip(), so a
 * tip is marked in the database before it reaches the label. The switch itself lives in qvd_txdisp
 * and is written with each mark and again when the dialog ends.
 */
#include "shell/mryt.h"

#include "foundation/db/dbo.h"
#include "ui/formactions.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tarv::shell {

using foundation::Db;
using foundation::execSql;
using foundation::RowSet;

namespace {

// Both text pieces are spliced into the SQL, so callers pass fixed fragments and hand values over
// in `params`; an empty `where` takes the whole table. The two-argument arg() fills both places in
// one pass.
std::optional<Tip> oneTip(Db& db, const QString& where, const QString& order, const foundation::SqlParams& params = {})
{
    RowSet rs = foundation::openSelect(db, QStringLiteral("SELECT id, mr_ts FROM qvd_mryt %1 ORDER BY %2 LIMIT 1").arg(where, order), params);
    if (!rs.next()) return std::nullopt;
    return Tip{rs.value(0).toLongLong(), rs.text(QStringLiteral("mr_ts"))};
}

} // namespace

std::optional<Tip> tipToShow(Db& db, const QString& today)
{
    // The tips not shown last come first, lowest id first; the one shown last comes after them.
    RowSet rs = foundation::openSelect(db, QStringLiteral("SELECT id, mr_ts, mr_rq FROM qvd_mryt ORDER BY mr_state, id LIMIT 2"));
    std::vector<std::pair<Tip, QString>> two;
    while (rs.next()) two.push_back({Tip{rs.value(0).toLongLong(), rs.text(QStringLiteral("mr_ts"))}, rs.text(QStringLiteral("mr_rq"))});
    if (two.empty()) return std::nullopt;
    const QString& date = two.front().second;
    if (date.isEmpty() || date == today) return two.front().first;
    if (two.size() > 1) return two[1].first;
    // A single tip in the table leaves no second row, so the same tip comes back.
    return oneTip(db, {}, QStringLiteral("id"));
}

std::optional<Tip> nextTip(Db& db, qint64 shownId)
{
    // With ids 1, 4 and 9, the tip after 4 is 9; after 9 no row has a larger id, so the second
    // query returns 1.
    if (auto t = oneTip(db, QStringLiteral("WHERE id>?"), QStringLiteral("id"), {shownId})) return t;
    return oneTip(db, {}, QStringLiteral("id"));
}

std::optional<Tip> previousTip(Db& db, qint64 shownId)
{
    // `id DESC` puts the nearest smaller id first; when there is none, the highest id is taken.
    if (auto t = oneTip(db, QStringLiteral("WHERE id<?"), QStringLiteral("id DESC"), {shownId})) return t;
    return oneTip(db, {}, QStringLiteral("id DESC"));
}

void markTipShown(Db& db, qint64 id, const QString& today, bool showAtStart)
{
    foundation::Transaction t(db);
    // Clearing every row first keeps the marks of earlier tips from piling up; tipToShow() relies
    // on the state to sort the tip shown last behind the others.
    execSql(db, QStringLiteral("UPDATE qvd_mryt SET mr_state='0'"));
    execSql(db, QStringLiteral("UPDATE qvd_mryt SET mr_state='1', mr_rq=? WHERE id=?"), {today, id});
    setTipShownAtStart(db, showAtStart);
    t.commit();
}

bool tipShownAtStart(Db& db)
{
    // Only the exact text 1 counts as on. The setter writes every row, so it does not matter which
    // row is read here.
    return foundation::getScalar(db, QStringLiteral("SELECT t_mryt FROM qvd_txdisp ORDER BY id LIMIT 1")) == QLatin1String("1");
}

void setTipShownAtStart(Db& db, bool on)
{
    execSql(db, QStringLiteral("UPDATE qvd_txdisp SET t_mryt=?"), {on ? QStringLiteral("1") : QStringLiteral("0")});
}

namespace {

const std::vector<ui::FormAction<TF_Mryt>> mrytActions = {
    {.control = "btnPrior", .run = &TF_Mryt::btnPriorClick},
    {.control = "btnNext", .run = &TF_Mryt::btnNextClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Mryt::btnExitClick},
};

} // namespace

TF_Mryt::TF_Mryt(const FormContext& c) : ui::FormDialog(c.parent), db_(c.db), s_(c.session)
{
    setObjectName(QStringLiteral("TF_Mryt"));
    setWindowTitle(QStringLiteral("每日一贴"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    Image1->setAlignment(Qt::AlignTop);
    auto* group = new QGroupBox(QStringLiteral("操作提示"), this);
    labTip = new QLabel(group);
    labTip->setObjectName(QStringLiteral("labTip"));
    labTip->setWordWrap(true);
    labTip->setFixedWidth(290);
    labTip->setMinimumHeight(110);
    labTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    (new QVBoxLayout(group))->addWidget(labTip);
    chkStart = new QCheckBox(QStringLiteral("启动时显示"), this);
    chkStart->setObjectName(QStringLiteral("chkStart"));
    btnPrior = new QPushButton(QStringLiteral("上一贴"), this);
    btnPrior->setObjectName(QStringLiteral("btnPrior"));
    btnNext = new QPushButton(QStringLiteral("下一贴"), this);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));

    auto* top = new QHBoxLayout;
    top->addWidget(Image1);
    top->addWidget(group, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkStart);
    buttons->addStretch();
    for (QPushButton* b : {btnPrior, btnNext, btnExit}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    new ui::FormActions(*this, mrytActions);
}

void TF_Mryt::FormActivate()
{
    shownId_ = 0;
    labTip->clear();
    // The box must be loaded before showTip(), which stores the state of the box together with the
    // mark; otherwise opening the window would overwrite the saved switch.
    chkStart->setChecked(tipShownAtStart(db_));
    showTip(tipToShow(db_, s_.clock.today()));
    btnNext->setFocus();
}

void TF_Mryt::showTip(const std::optional<Tip>& tip)
{
    // An empty tip table shows an empty text; paging finds nothing to show.
    if (!tip) return;
    markTipShown(db_, tip->id, s_.clock.today(), chkStart->isChecked());
    shownId_ = tip->id;
    labTip->setText(tip->text);
}

void TF_Mryt::btnNextClick()
{
    showTip(nextTip(db_, shownId_));
}

void TF_Mryt::btnPriorClick()
{
    showTip(previousTip(db_, shownId_));
}

void TF_Mryt::btnExitClick()
{
    accept();
}

void TF_Mryt::done(int result)
{
    // However the window is left, the switch stays as the box shows it.
    setTipShownAtStart(db_, chkStart->isChecked());
    QDialog::done(result);
}

} // namespace tarv::shell
