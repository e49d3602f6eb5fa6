/*
 * Shows the six stored sale prices of one goods and writes the chosen one into the sales line
 * picker that opened the dialog. FormActivate finds that picker through the session's formContext,
 * reads the goods number from its label and fills six read-only edits from the database. A select
 * button or a double click ends in choose, which looks the picker up again, sets its price edit
 * and accepts. The levels table gives captions, columns, edits and buttons one common order.
 */
#include "masterdata/price.h"

#include "foundation/db/dbo.h"
#include "ui/currencyedit.h"
#include "ui/formactions.h"
#include "ui/formats.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::masterdata {

namespace {

const std::vector<ui::FormAction<TF_Price>> priceActions = {
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Price::btnExitClick},
};

// One price row of the dialog. The field is both the column read from qvd_goods and the object
// name of the edit that shows it.
struct Level {
    const char* caption;
    const char* field;
};
// The index is the level throughout: entry 2 supplies column g_sj2, prices[2] and the button
// btnSele2. The SELECT in readSalePriceLevels must name every field listed here.
const Level levels[6] = {{"0.预设售价：", "g_sj"},   {"1.一级批发价：", "g_sj1"}, {"2.二级批发价：", "g_sj2"},
                         {"3.三级批发价：", "g_sj3"}, {"4.四级批发价：", "g_sj4"}, {"5.五级批发价：", "g_sj5"}};

} // namespace

// When a goods number occurs more than once, the row with the lowest id counts. The array starts
// zeroed, so a goods that is not found needs no branch of its own.
SalePriceLevels readSalePriceLevels(foundation::Db& db, const QString& goodsNo)
{
    SalePriceLevels out{};
    auto rs = foundation::openSelect(db, QStringLiteral("SELECT g_sj, g_sj1, g_sj2, g_sj3, g_sj4, g_sj5 FROM qvd_goods WHERE g_sn=? ORDER BY id LIMIT 1"),
                                     {goodsNo});
    if (rs.next())
        for (int i = 0; i < 6; ++i) out[i] = rs.number(QString::fromLatin1(levels[i].field));
    return out;
}

QString pricePickerForm(const QString& formContext)
{
    if (formContext == QLatin1String("spxs")) return QStringLiteral("TF_Spxs_Sele");
    if (formContext == QLatin1String("xsth")) return QStringLiteral("TF_Xsth_Sele");
    if (formContext == QLatin1String("spdd")) return QStringLiteral("TF_Spdd_Sele");
    return {};
}

TF_Price::TF_Price(const shell::FormContext& c) : ui::FormDialog(c.parent), db_(c.db), s_(c.session), forms_(c.forms)
{
    setObjectName(QStringLiteral("TF_Price"));
    setWindowTitle(QStringLiteral("商品售价选择"));

    labGsn = new QLabel(this);
    labGsn->setObjectName(QStringLiteral("labGsn"));
    labGname = new QLabel(this);
    labGname->setObjectName(QStringLiteral("labGname"));
    auto* goods = new QGridLayout;
    goods->addWidget(new QLabel(QStringLiteral("商品编号："), this), 0, 0);
    goods->addWidget(labGsn, 0, 1);
    goods->addWidget(new QLabel(QStringLiteral("商品名称："), this), 1, 0);
    goods->addWidget(labGname, 1, 1);

    auto* grid = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        auto* edit = new ui::CurrencyEdit(this);
        edit->setObjectName(QString::fromLatin1(levels[i].field));
        edit->setReadOnly(true);
        edit->setToolTip(QStringLiteral("双击价格或点\n击对应的按钮\n选择价格"));
        // The dialog sees the edit's events first, which is how eventFilter catches the double
        // click.
        edit->installEventFilter(this);
        prices[i] = edit;
        buttons[i] = ui::actionButton(QStringLiteral("btnSele%1").arg(i).toLatin1().constData(), "选择", this);
        connect(buttons[i], &QPushButton::clicked, this, [this, i] { choose(i); });
        grid->addWidget(new QLabel(QString::fromUtf8(levels[i].caption), this), i, 0);
        grid->addWidget(edit, i, 1);
        grid->addWidget(buttons[i], i, 2);
    }
    auto* hint = new QLabel(QStringLiteral("双击价格或点\n击对应的按钮\n选择价格"), this);
    hint->setStyleSheet(QStringLiteral("color: #1f4e9c;"));
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(hint);
    bottom->addStretch();
    bottom->addWidget(btnExit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(goods);
    layout->addLayout(grid);
    layout->addLayout(bottom);

    actions_ = new ui::FormActions(*this, priceActions);
}

// Looked up afresh on each call, and nullptr when the context code names no picker. Callers have
// to test the result.
QWidget* TF_Price::opener() const
{
    const QString name = pricePickerForm(s_.formContext);
    return name.isEmpty() ? nullptr : forms_.existing(name);
}

void TF_Price::FormActivate()
{
    QString goodsNo, goodsName;
    if (QWidget* from = opener()) {
        if (auto* l = from->findChild<QLabel*>(QStringLiteral("gsn"))) goodsNo = l->text();
        if (auto* l = from->findChild<QLabel*>(QStringLiteral("gname"))) goodsName = l->text();
    }
    labGsn->setText(goodsNo);
    labGname->setText(goodsName);
    // Shown as stored, whether grade prices are switched on or not.
    const SalePriceLevels values = readSalePriceLevels(db_, goodsNo);
    for (int i = 0; i < 6; ++i) {
        ui::setAmountEditFormat(*prices[i], s_);
        prices[i]->setValue(values[i]);
    }
    buttons[0]->setFocus();
}

// A level outside 0 to 5 leaves the dialog open. With no opener, or no tgsj in it, nothing is
// written but the dialog still accepts.
void TF_Price::choose(int level)
{
    if (level < 0 || level >= 6) return;
    if (QWidget* from = opener())
        if (auto* edit = from->findChild<ui::CurrencyEdit*>(QStringLiteral("tgsj"))) edit->setValue(prices[level]->value());
    accept();
}

void TF_Price::btnExitClick()
{
    reject();
}

bool TF_Price::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick)
        for (int i = 0; i < 6; ++i)
            if (watched == prices[i]) {
                choose(i);
                // Returning true keeps the double click from reaching the edit, since choose has
                // already dealt with it.
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

} // namespace tarv::masterdata
